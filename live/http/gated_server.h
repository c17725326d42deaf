// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTTP library's server with its connections held to the registry's
// places and each request's head to the guarded stream's limits. The library
// parses, routes and writes; this only decides which connection is served
// and for how long.

#include "connection_registry.h"
#include "guarded_stream.h"

#include <httplib.h>

#include <chrono>

namespace kep {

struct ConnectionTimes {
    std::chrono::milliseconds head{5000};  // a request's head must come whole within this, idle time included
    std::chrono::milliseconds io{5000};    // the longest a read or write of a response may wait
    int requestsPerConnection = 100;
};

// The connection whose request this thread is answering.
struct ServedConnection {
    GuardedStream& stream;
    ConnectionRegistry::Entry& entry;
    bool closeAfter = false;  // closed once this response is written
};

class GatedServer final : public httplib::Server {
public:
    GatedServer(ConnectionRegistry& registry, ConnectionLimits limits, ConnectionTimes times, HeadLimits headLimits);

    // Once bound: lets the system hold a burst of new connections until
    // they are taken, rather than the library's few.
    void widenBacklog();

    // Inside a handler of this server: the connection being answered.
    static ServedConnection& current();

private:
    bool process_and_close_socket(socket_t sock) override;

    ConnectionRegistry& registry_;
    ConnectionTimes times_;
    HeadLimits headLimits_;
};

} // namespace kep
