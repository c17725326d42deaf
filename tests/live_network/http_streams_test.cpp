// SPDX-License-Identifier: GPL-3.0-or-later
// What the server does with many connections at once and with clients
// that are slow or stuck: /events as a client sees it, 200 idle or slow
// connections against a new request, the places of /events, and a round
// that never waits for a client.

#include "http_exchange.h"
#include "scripted_present.h"

#include "live_http/present_http_server.h"

#include "live/live_status_file.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace kep {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::EventClient;

Instant roundAt(int second)
{
    return *instantOf({2014, 3, 5, 14, 10, second});
}

// The data lines of `json` as an event carries them.
std::string dataLines(const std::string& json)
{
    std::string lines;
    std::size_t begin = 0;
    while (begin < json.size()) {
        const std::size_t end = json.find('\n', begin);
        lines += "data: " + json.substr(begin, end - begin) + '\n';
        begin = end + 1;
    }
    return lines;
}

// A clear round published, then `count` streams of /events open, each seen
// getting the present.
std::vector<std::unique_ptr<EventClient>> streamsAfterARound(PresentHttpServer& server, int count)
{
    test::publishRound(server, test::scriptedPresent(test::Scripted::Clear, roundAt(0)));
    std::vector<std::unique_ptr<EventClient>> streams;
    for (int i = 0; i < count; ++i) {
        streams.push_back(std::make_unique<EventClient>(server.port()));
        EXPECT_NE(streams.back()->until("event: round").find("event: status"), std::string::npos);
    }
    return streams;
}

TEST(HttpEvents, AClientGetsThePresentAtOnceThenAStatusEventOnlyWhenItChanged)
{
    PresentHttpServer server(HttpServeOptions{});
    const PresentState clear = test::scriptedPresent(test::Scripted::Clear, roundAt(0));
    test::publishRound(server, clear);
    EventClient client(server.port());
    EXPECT_NE(client.until("\r\n\r\n").find("Content-Type: text/event-stream"), std::string::npos);
    EXPECT_NE(client.until("\n\n").find("retry: 5000"), std::string::npos);
    const std::string first = client.until("event: round");
    EXPECT_NE(first.find("event: status\nid: 1\n" + dataLines(liveStatusJson(clear))), std::string::npos) << first;

    // The next round's present differs only in its time: a round event, no status event.
    PresentState later = clear;
    later.updated = roundAt(1);
    test::publishRound(server, later);
    const std::string quiet = client.until("event: round");
    EXPECT_EQ(quiet.find("event: status"), std::string::npos) << quiet;
    EXPECT_NE(client.until("\n\n").find("\"round\": 2"), std::string::npos);

    const PresentState stop = test::scriptedPresent(test::Scripted::Stop, roundAt(2));
    test::publishRound(server, stop);
    const std::string changed = client.until("event: round");
    EXPECT_NE(changed.find("event: status\nid: 3\n" + dataLines(liveStatusJson(stop))), std::string::npos) << changed;

    // A client that connects again gets the present at once, though it did not change.
    PresentState stopLater = stop;
    stopLater.updated = roundAt(3);
    test::publishRound(server, stopLater);
    EventClient again(server.port());
    const std::string present = again.until("event: round");
    EXPECT_NE(present.find("event: status\nid: 3\n"), std::string::npos) << present;

    // A storm approaching after the all-clear: the events carry the state and the track.
    const PresentState approaching = test::scriptedPresent(test::Scripted::Approaching, roundAt(4));
    test::publishRound(server, approaching);
    const std::string coming = again.until("event: round");
    EXPECT_NE(coming.find("event: status\nid: 5\n" + dataLines(liveStatusJson(approaching))), std::string::npos) << coming;
    EXPECT_NE(coming.find("data:   \"state\": \"approaching\",\n"), std::string::npos) << coming;
    EXPECT_NE(coming.find("data:     \"text\": \"approaching from SE at 82 km/h"), std::string::npos) << coming;
}

TEST(HttpEvents, AQuietStreamGetsACommentAfterEachHeartbeat)
{
    HttpServeOptions options;
    options.limits.heartbeat = 200ms;
    PresentHttpServer server(options);
    EventClient client(server.port());
    EXPECT_NE(client.until("retry: 5000\n\n").find("retry"), std::string::npos);
    // Before any round, and between rounds.
    EXPECT_EQ(client.until(": waiting for the next round\n\n", 1000ms).find("timed out"), std::string::npos);
    test::publishRound(server, test::scriptedPresent(test::Scripted::Clear, roundAt(0)));
    EXPECT_EQ(client.until("event: round", 1000ms).find("timed out"), std::string::npos);
    EXPECT_EQ(client.until(": waiting for the next round\n\n", 1000ms).find("timed out"), std::string::npos);
}

TEST(HttpEvents, StreamsBeyondTheirPlacesAreTurnedAwayAndOthersStillAnswered)
{
    HttpServeOptions options;
    options.limits.streams = 4;
    PresentHttpServer server(options);
    std::vector<std::unique_ptr<EventClient>> streams = streamsAfterARound(server, 4);
    const test::HttpAnswer fifth = test::get(server.port(), "/events");
    EXPECT_EQ(fifth.status, 503);
    EXPECT_EQ(fifth.header("retry-after"), "6");
    EXPECT_EQ(test::get(server.port(), "/status.json").status, 200);
    // A place comes free when a stream ends.
    streams.pop_back();
    const Clock::time_point until = Clock::now() + 3s;
    bool streamed = false;
    while (!streamed && Clock::now() < until) {
        EventClient client(server.port());
        streamed = client.until("event: round", 500ms).find("event: status") != std::string::npos;
    }
    EXPECT_TRUE(streamed);
}

TEST(HttpConnections, WhenEveryPlaceIsStreamingANewConnectionIsTurnedAwayAtOnce)
{
    HttpServeOptions options;
    options.limits.connections = 4;
    options.limits.streams = 4;
    PresentHttpServer server(options);
    std::vector<std::unique_ptr<EventClient>> streams = streamsAfterARound(server, 4);
    const test::HttpAnswer refused = test::get(server.port(), "/status.json");
    EXPECT_EQ(refused.status, 503);
    EXPECT_EQ(refused.header("retry-after"), "5");
    EXPECT_LT(refused.milliseconds, 1000);
    streams.pop_back();
    const Clock::time_point until = Clock::now() + 3s;
    int status = 0;
    while (status != 200 && Clock::now() < until)
        status = test::get(server.port(), "/status.json").status;
    EXPECT_EQ(status, 200);
}

// 200 connections to `port` that send nothing, or a byte of a request every
// 200 ms, for as long as the crowd lives.
class Crowd {
public:
    Crowd(int port, bool slow) : port_(port)
    {
        for (int i = 0; i < 200; ++i)
            socks_.push_back(test::connectTo(port_));
        if (slow)
            dribbler_ = std::thread([this] { dribble(); });
    }
    ~Crowd()
    {
        stop_ = true;
        if (dribbler_.joinable())
            dribbler_.join();
        for (int sock : socks_)
            ::close(sock);
    }

private:
    void dribble()
    {
        const std::string request = "GET /status.json HTTP/1.1\r\nHost: x\r\n\r\n";
        for (std::size_t i = 0; !stop_; ++i) {
            for (int& sock : socks_)
                if (::send(sock, request.data() + i % request.size(), 1, MSG_NOSIGNAL) != 1) {
                    // Closed to make room, or for its time: it comes back, as a slow client would.
                    ::close(sock);
                    sock = test::connectTo(port_);
                }
            std::this_thread::sleep_for(200ms);
        }
    }

    int port_;
    std::vector<int> socks_;
    std::atomic<bool> stop_ = false;
    std::thread dribbler_;
};

TEST(HttpConnections, TwoHundredIdleOrSlowConnectionsNeverKeepANewRequestWaitingASecond)
{
    PresentHttpServer server(HttpServeOptions{});
    test::publishRound(server, test::scriptedPresent(test::Scripted::Clear, roundAt(0)));
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow" : "idle");
        const Crowd crowd(server.port(), slow);
        // Over more than one head time, so that the crowd's connections are closed and come back.
        const Clock::time_point end = Clock::now() + 7s;
        double slowest = 0;
        int answered = 0;
        while (Clock::now() < end) {
            const test::HttpAnswer answer = test::get(server.port(), "/status.json");
            answered += answer.status == 200;
            slowest = std::max(slowest, answer.milliseconds);
            std::this_thread::sleep_for(100ms);
        }
        EXPECT_GT(answered, 40);
        EXPECT_LT(slowest, 1000);
        std::cout << (slow ? "slow" : "idle") << " crowd: " << answered << " answered, slowest " << slowest
                  << " ms\n";
    }
}

TEST(HttpConnections, ARoundNeverWaitsForAStuckClient)
{
    const HttpServeOptions options;
    PresentHttpServer server(options);
    // Streams that never read: their socket buffers fill and every write to them waits.
    std::vector<int> stuck;
    for (int i = 0; i < 32; ++i) {
        const int sock = test::connectTo(server.port());
        const int small = 1024;
        ::setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &small, sizeof(small));
        const std::string request = "GET /events HTTP/1.1\r\nHost: x\r\n\r\n";
        ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
        stuck.push_back(sock);
    }
    PresentState present = test::scriptedPresent(test::Scripted::Stop, roundAt(0));
    // A large present, so that a few rounds fill what the stuck clients do not read.
    const std::string padding(60000, ' ');
    double slowest = 0;
    for (int round = 0; round < 300; ++round) {
        present.updated.seconds += 1;
        present.flashesLastHour = round;
        const std::string json = liveStatusJson(present) + padding;
        const Clock::time_point began = Clock::now();
        server.publish(present, json, {});
        slowest = std::max(slowest, std::chrono::duration<double, std::milli>(Clock::now() - began).count());
    }
    // A round that waited on a stuck client would wait for its write to time
    // out: far longer than any machine's load makes a free one.
    EXPECT_LT(slowest, double(options.limits.io.count()) / 5);
    EXPECT_EQ(test::get(server.port(), "/status.json").status, 200);
    for (int sock : stuck)
        ::close(sock);
}

} // namespace
} // namespace kep
