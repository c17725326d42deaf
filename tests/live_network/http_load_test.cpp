// SPDX-License-Identifier: GPL-3.0-or-later
// 200 clients at once for a bounded time while a round loop hands the
// server the present ten times a second: the handing over never waits on a
// client, a new request is still answered within a second, and every client
// is served. What the clients cost a round is kep-serve-bench's to measure.

#include "http_exchange.h"
#include "scripted_present.h"

#include "live_http/present_http_server.h"

#include "live/live_status_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <thread>

namespace kep {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point began)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

struct Rounds {
    int count = 0;
    double slowestPublish = 0;  // ms
};

// Rounds every 100 ms for `span`: some work of the round's own (the status
// JSON made many times over), then the present handed over.
Rounds runRounds(PresentHttpServer& server, std::chrono::milliseconds span)
{
    Rounds rounds;
    PresentState present = test::scriptedPresent(test::Scripted::Stop, *instantOf({2014, 3, 5, 14, 10, 0}));
    const Clock::time_point end = Clock::now() + span;
    Clock::time_point next = Clock::now();
    while (next < end) {
        std::this_thread::sleep_until(next);
        present.updated.seconds += 1;
        std::size_t bytes = 0;
        // About a third of the period under the sanitizers, a few ms optimised:
        // a round that cannot keep its own time would say nothing of the clients.
        for (int i = 0; i < 2000; ++i)
            bytes += liveStatusJson(present).size();
        const std::string json = liveStatusJson(present);
        const Clock::time_point handing = Clock::now();
        server.publish(present, json, {});
        rounds.slowestPublish = std::max(rounds.slowestPublish, millisecondsSince(handing));
        ++rounds.count;
        EXPECT_GT(bytes, 0u);
        next += 100ms;
    }
    return rounds;
}

TEST(HttpLoad, TwoHundredClientsForTenSecondsNeverHoldTheRoundsUp)
{
    const HttpServeOptions options;
    PresentHttpServer server(options);

    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0;
    std::atomic<int> refused = 0;   // 503: every place taken, come back later
    std::atomic<int> failed = 0;    // anything else
    std::atomic<int> unserved = 0;  // clients that never had an answer
    std::vector<std::thread> clients;
    for (int i = 0; i < 200; ++i)
        clients.emplace_back([&, i] {
            // A tenth on /events, held until the end; the others ask ten times a second.
            if (i % 10 == 0) {
                const test::HttpAnswer stream = test::exchange(server.port(), "GET /events HTTP/1.1\r\nHost: x\r\n\r\n", 10500ms);
                (stream.status == 200 ? answered : stream.status == 503 ? refused : failed)++;
                return;
            }
            const char* const targets[] = {"/status.json", "/metrics", "/health", "/"};
            bool served = false;
            for (int n = 0; !stop; ++n) {
                const test::HttpAnswer answer = test::get(server.port(), targets[n % 4]);
                served = served || answer.status == 200;
                (answer.status == 200 ? answered : answer.status == 503 ? refused : failed)++;
                std::this_thread::sleep_for(100ms);
            }
            unserved += served ? 0 : 1;
        });
    double slowestProbe = 0;
    std::thread probe([&] {
        while (!stop) {
            slowestProbe = std::max(slowestProbe, test::get(server.port(), "/status.json").milliseconds);
            std::this_thread::sleep_for(50ms);
        }
    });
    const Rounds loaded = runRounds(server, 10s);
    stop = true;
    for (std::thread& client : clients)
        client.join();
    probe.join();

    std::cout << loaded.count << " rounds beside 200 clients; slowest handing over " << loaded.slowestPublish
              << " ms; slowest probe " << slowestProbe << " ms; " << answered << " answered, " << refused
              << " turned away, " << failed << " failed\n";
    // A handing over that waited on a client would wait for its write to
    // time out: far longer than any machine's load makes a free one.
    EXPECT_LT(loaded.slowestPublish, double(options.limits.io.count()) / 5);
    EXPECT_LT(slowestProbe, 1000);
    EXPECT_EQ(unserved, 0);
    EXPECT_EQ(failed, 0);
}

} // namespace
} // namespace kep
