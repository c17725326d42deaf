// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connections being served, at most a fixed number at once. When all
// are taken, a new one gets the place of the connection that has waited
// longest for a request (an idle or a slow one: waiting past a grace, its
// request not come unread), which is closed; when every connection is answering, streaming or
// about to read for a moment longer, the new one is turned away.

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>

namespace kep {

struct ConnectionLimits {
    std::size_t connections = 64;
    std::size_t streams = 32;  // of them at most this many on /events
    // How long a new connection may wait for a place when every one is
    // answering or streaming, before it is turned away.
    std::chrono::milliseconds admissionWait{100};
    // How long a connection may wait for its request before it counts as idle
    // or slow: a client that connected and has yet to send, held up a moment
    // by its own machine's load, keeps its place.
    std::chrono::milliseconds requestGrace{50};
};

class ConnectionRegistry {
public:
    explicit ConnectionRegistry(ConnectionLimits limits) : limits_(limits) {}

    // From the thread that accepts, before a connection is queued: whether
    // it may be served, a place made for it when all are taken.
    bool admit();

    class Entry;
    // Closes every connection, and each one that comes to be served from now on.
    void closeAll();

private:
    friend class Entry;
    enum class Activity { Waiting, Answering, Streaming };
    struct Connection {
        socket_t sock;
        Activity activity = Activity::Waiting;
        std::chrono::steady_clock::time_point waitingSince;
        bool evicted = false;  // closed to make room: its place went to another
    };

    ConnectionLimits limits_;
    std::mutex mutex_;
    std::condition_variable changed_;  // a place came free, or a connection waits for a request
    std::list<Connection> connections_;
    std::size_t admitted_ = 0;  // queued or served, not counting those evicted
    std::size_t streams_ = 0;
    bool closing_ = false;
};

// A connection while a worker serves it.
class ConnectionRegistry::Entry {
public:
    Entry(ConnectionRegistry& registry, socket_t sock);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;

    // Waiting for its next request: may be closed to make room.
    void waiting();
    void answering();
    // Answering on /events from now on; false when the streams are all taken.
    bool streaming();

private:
    void setActivity(Activity activity);

    ConnectionRegistry& registry_;
    std::list<Connection>::iterator connection_;
};

} // namespace kep
