// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch --serve: the present over HTTP, read-only, from the present
// the watch hands it each round. Routes are a fixed table
// (live_publish/published_formats.h); the live charts are read from the
// fixed paths given here, never from anything a request names.

#include "live_publish/present_publisher.h"

#include "output/output_names.h"

#include <QString>

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct ServeAddress {
    std::string host = "127.0.0.1";  // this computer alone unless another address is given
    int port = 0;                    // 0: any free port
    bool operator==(const ServeAddress&) const = default;
};

// "PORT", "ADDR:PORT" or "[ADDR]:PORT" (an IPv6 address), PORT 0 to 65535;
// nothing when `text` is none of them.
std::optional<ServeAddress> parseServeAddress(std::string_view text);

struct ServedChart {
    LiveOutput chart;  // WarningsChart, FlashesChart or FlashMap: served as /charts/ and its fixed name
    QString path;      // where the watch writes it
};

struct HttpLimits {
    std::size_t connections = 64;
    std::size_t streams = 32;                  // of the connections, at most this many on /events
    std::chrono::milliseconds head{5000};      // a request's head must come whole within this, idle time included
    std::chrono::milliseconds io{5000};        // the longest a read or a write may wait
    std::chrono::milliseconds heartbeat{15000};  // a comment on /events after this long without an event
    std::chrono::milliseconds retry{5000};     // what /events tells a client to wait before it connects again
};

struct HttpServeOptions {
    ServeAddress address;
    std::vector<ServedChart> charts;
    HttpLimits limits;
};

class PresentHttpServer final : public PresentPublisher {
public:
    // Listens at once. Throws Failure naming the address when it cannot.
    explicit PresentHttpServer(const HttpServeOptions& options);
    ~PresentHttpServer() override;
    PresentHttpServer(const PresentHttpServer&) = delete;
    PresentHttpServer& operator=(const PresentHttpServer&) = delete;

    // The port listened on, the one chosen when 0 was asked for.
    int port() const;

    void publish(const PresentState& present, const std::string& statusJson, const RoundFacts& round) override;

private:
    struct Serving;
    std::unique_ptr<Serving> serving_;
};

} // namespace kep
