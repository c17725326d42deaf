// SPDX-License-Identifier: GPL-3.0-or-later
// The present over HTTP on Windows' sockets (live/http/socket_calls_windows.cpp),
// on loopback: the page and the present's routes, a refused method, a
// request too long, one cut short by a half-close, a client that closes
// before asking, and the events of /events as they come. The full tables of
// each route run on POSIX systems (http_server_test.cpp, http_streams_test.cpp),
// whose test side uses POSIX sockets; the server is the same code.

#include "http_exchange.h"
#include "scripted_present.h"
#include "test_sockets.h"

#include "live_http/present_http_server.h"

#include "live/live_status_file.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

using namespace std::chrono_literals;

const Instant roundTime = *instantOf({2014, 3, 5, 14, 10, 0});

TEST(HttpOnWindows, AnswersTheRoutesAndRefusesWhatTheyRefuse)
{
    PresentHttpServer server(HttpServeOptions{});
    const int port = server.port();
    EXPECT_EQ(test::get(port, "/status.json").status, 503);
    const test::HttpAnswer page = test::get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("<!DOCTYPE html>"), std::string::npos);

    const PresentState stop = test::scriptedPresent(test::Scripted::Stop, roundTime);
    test::publishRound(server, stop);
    const test::HttpAnswer status = test::get(port, "/status.json");
    EXPECT_EQ(status.status, 200);
    EXPECT_EQ(status.header("content-type"), "application/json");
    EXPECT_EQ(status.body, liveStatusJson(stop));
    const test::HttpAnswer head = test::exchange(port, "HEAD /status.json HTTP/1.1\r\nHost: x\r\n\r\n", 1000ms);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), std::to_string(status.body.size()));
    EXPECT_EQ(head.body, "");

    const struct {
        const char* name;
        std::string request;
        int status;  // 0: closed without an answer
        bool halfClose;
    } cases[] = {
        {"another method", "POST /status.json HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nbody", 405, false},
        {"request line of 1 MB", "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414, false},
        {"half-closed after a whole request", "GET /status.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, true},
        {"half-closed inside the headers", "GET /status.json HTTP/1.1\r\nHost: x", 400, true},
        {"closed before a request", "", 0, true},
    };
    for (const auto& c : cases) {
        const test::HttpAnswer answer = test::exchange(port, c.request, 3000ms, c.halfClose);
        EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.statusLine;
    }
    EXPECT_EQ(test::get(port, "/status.json").status, 200) << "the server still answers";
}

TEST(HttpOnWindows, AnEventsClientGetsThePresentThenEachRound)
{
    PresentHttpServer server(HttpServeOptions{});
    const PresentState clear = test::scriptedPresent(test::Scripted::Clear, roundTime);
    test::publishRound(server, clear);
    const int sock = test::connectTo(server.port());
    ASSERT_GE(sock, 0);
    test::sockets::sendAll(sock, "GET /events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n");
    std::string received;
    // Reads until `text` has come, within a watchdog's time.
    const auto until = [&](const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (received.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
            char buffer[4096];
            const std::ptrdiff_t n = test::sockets::receiveWithin(sock, buffer, sizeof buffer, 500ms);
            if (n == 0)
                break;
            if (n > 0)
                received.append(buffer, std::size_t(n));
        }
        return received.find(text) != std::string::npos;
    };
    EXPECT_TRUE(until("event: round")) << received;
    EXPECT_NE(received.find("Content-Type: text/event-stream"), std::string::npos) << received;
    EXPECT_NE(received.find("event: status\nid: 1\n"), std::string::npos) << received;

    PresentState stop = test::scriptedPresent(test::Scripted::Stop, *instantOf({2014, 3, 5, 14, 10, 1}));
    test::publishRound(server, stop);
    EXPECT_TRUE(until("id: 2\n")) << received;
    test::sockets::closeSocket(sock);
    // A client gone: the next round is handed over and the server answers on.
    stop.updated = *instantOf({2014, 3, 5, 14, 10, 2});
    test::publishRound(server, stop);
    EXPECT_EQ(test::get(server.port(), "/health").status, 200);
}

} // namespace
} // namespace kep
