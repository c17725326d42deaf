// SPDX-License-Identifier: GPL-3.0-or-later
// 200 clients at once for a bounded time while a round loop hands the
// server the present ten times a second: the rounds keep their time, the
// handing over never waits, and a new request is still answered quickly.

#include "http_exchange.h"
#include "scripted_present.h"

#include "live_http/present_http_server.h"

#include "live/live_status_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Rounds {
    std::vector<double> work;  // ms of each round's work, its handing over included
    double slowestPublish = 0;
    double latest = 0;         // ms a round started after its time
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
        rounds.latest = std::max(rounds.latest, millisecondsSince(next));
        const Clock::time_point began = Clock::now();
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
        rounds.work.push_back(millisecondsSince(began));
        EXPECT_GT(bytes, 0u);
        next += 100ms;
    }
    return rounds;
}

TEST(HttpLoad, TwoHundredClientsForTenSecondsWhileTheRoundsKeepTheirTime)
{
    PresentHttpServer server(HttpServeOptions{});
    const Rounds quiet = runRounds(server, 3s);

    std::atomic<bool> stop = false;
    std::atomic<int> answered = 0;
    std::atomic<int> refused = 0;
    std::vector<std::thread> clients;
    for (int i = 0; i < 200; ++i)
        clients.emplace_back([&, i] {
            // A tenth on /events, held until the end; the others ask ten times a second.
            if (i % 10 == 0) {
                const test::HttpAnswer stream = test::exchange(server.port(), "GET /events HTTP/1.1\r\nHost: x\r\n\r\n", 10500ms);
                (stream.status == 200 || stream.status == 503 ? answered : refused)++;
                return;
            }
            const char* const targets[] = {"/status.json", "/metrics", "/health", "/"};
            for (int n = 0; !stop; ++n) {
                const test::HttpAnswer answer = test::get(server.port(), targets[n % 4]);
                (answer.status == 200 ? answered : refused)++;
                std::this_thread::sleep_for(100ms);
            }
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

    std::cout << "rounds' work median " << median(quiet.work) << " ms alone, " << median(loaded.work)
              << " ms beside 200 clients; latest start " << loaded.latest << " ms; slowest handing over "
              << loaded.slowestPublish << " ms; slowest probe " << slowestProbe << " ms; " << answered << " answered, "
              << refused << " refused\n";
    // Bounds that a round waiting on the clients would pass, and a shared
    // machine's load would not: kep-serve-bench measures what they cost.
    EXPECT_LT(loaded.latest, 50);
    EXPECT_LT(loaded.slowestPublish, 20);
    EXPECT_LT(median(loaded.work), 3 * median(quiet.work));
    EXPECT_LT(slowestProbe, 1000);
    EXPECT_GT(answered, 10000);
    EXPECT_LT(refused, answered / 100);
}

} // namespace
} // namespace kep
