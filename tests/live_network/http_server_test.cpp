// SPDX-License-Identifier: GPL-3.0-or-later
// The present over HTTP on loopback: each route's answer to the present it
// was handed, the events of /events, and what it refuses: other methods,
// paths outside the fixed table, heads too long, too slow or cut short.

#include "http_exchange.h"
#include "scripted_present.h"

#include "live_http/present_http_server.h"
#include "live_publish/published_formats.h"

#include "live/live_status_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace kep {
namespace {

using namespace std::chrono_literals;

const Instant roundTime = *instantOf({2014, 3, 5, 14, 10, 0});

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class HttpServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        chartPath = liveOutputPath(folder.path(), LiveOutput::FlashMap);
        writeFile(chartPath, "map bytes one");
        writeFile(folder.filePath("secret.txt"), "secret bytes");
        start({});
    }

    void start(HttpLimits limits)
    {
        server.reset();
        HttpServeOptions options;
        options.charts = {{LiveOutput::FlashMap, chartPath}};
        options.limits = limits;
        server = std::make_unique<PresentHttpServer>(options);
        port = server->port();
    }

    void publish(test::Scripted kind, RoundFacts round = {}, Instant now = roundTime)
    {
        test::publishRound(*server, test::scriptedPresent(kind, now), round);
    }

    QTemporaryDir folder;
    QString chartPath;
    std::unique_ptr<PresentHttpServer> server;
    int port = 0;
};

TEST_F(HttpServerTest, BeforeTheFirstRoundThePresentIsNotYetServedButThePageIs)
{
    EXPECT_EQ(test::get(port, "/status.json").status, 503);
    EXPECT_EQ(test::get(port, "/health").status, 503);
    EXPECT_EQ(test::get(port, "/metrics").status, 503);
    const test::HttpAnswer page = test::get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_EQ(page.header("content-type"), "text/html; charset=utf-8");
    EXPECT_NE(page.body.find("<!DOCTYPE html>"), std::string::npos);
}

TEST_F(HttpServerTest, StatusJsonIsTheStatusFileTextNeverCached)
{
    publish(test::Scripted::Stop);
    const test::HttpAnswer answer = test::get(port, "/status.json");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "application/json");
    EXPECT_EQ(answer.header("cache-control"), "no-store");
    EXPECT_EQ(answer.body, liveStatusJson(test::scriptedPresent(test::Scripted::Stop, roundTime)));
}

TEST_F(HttpServerTest, HealthPassesWarnsOrFailsWithTheStatusMonitorsExpect)
{
    struct Case {
        const char* name;
        test::Scripted kind;
        bool archiveReadable;
        int httpStatus;
        const char* status;
    };
    const Case cases[] = {
        {"clear", test::Scripted::Clear, true, 200, "\"status\": \"pass\""},
        {"approaching", test::Scripted::Approaching, true, 200, "\"status\": \"warn\""},
        {"stop", test::Scripted::Stop, true, 200, "\"status\": \"warn\""},
        {"unverified", test::Scripted::Unverified, true, 503, "\"status\": \"fail\""},
        {"clear, archive unreadable", test::Scripted::Clear, false, 503, "\"status\": \"fail\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoundFacts round;
        round.archiveReadable = c.archiveReadable;
        publish(c.kind, round);
        const test::HttpAnswer answer = test::get(port, "/health");
        EXPECT_EQ(answer.status, c.httpStatus);
        EXPECT_EQ(answer.header("content-type"), "application/health+json");
        EXPECT_EQ(answer.body.find(c.status), answer.body.find("\"status\"")) << answer.body;
    }
    // The output tells the track in the status line's words.
    publish(test::Scripted::Approaching);
    const std::string body = test::get(port, "/health").body;
    EXPECT_NE(body.find("\"output\": \"Approach alarm since 14:50:00; approaching from SE at 82 km/h, at 24.0 km in about 12 "
                        "min (plus or minus 4)\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find("\"observedValue\": \"approaching\", \"status\": \"warn\""), std::string::npos) << body;
}

TEST_F(HttpServerTest, MetricsCarryOneStateSeriesPerStateAndTheStopInBaseUnits)
{
    RoundFacts round;
    round.durationSeconds = 0.25;
    publish(test::Scripted::Clear, round);
    publish(test::Scripted::Stop, round);
    const test::HttpAnswer answer = test::get(port, "/metrics");
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "text/plain; version=0.0.4; charset=utf-8");
    const PresentState stop = test::scriptedPresent(test::Scripted::Stop, roundTime);
    for (const std::string& line : std::vector<std::string>{"kep_state{state=\"clear\"} 0", "kep_state{state=\"approaching\"} 0", "kep_state{state=\"stop\"} 1",
          "kep_state{state=\"unverified\"} 0", "# TYPE kep_rounds_total counter", "kep_rounds_total 2",
          "kep_last_close_flash_distance_meters 12300", "kep_warning_level 3", "kep_flashes_last_hour 8",
          "kep_round_duration_seconds 0.25",
          "kep_all_clear_timestamp_seconds " + std::to_string(stop.allClear->seconds),
          "kep_last_reading_timestamp_seconds " + std::to_string(stop.lastReading->seconds)})
        EXPECT_NE(answer.body.find('\n' + line + '\n'), std::string::npos) << line << '\n' << answer.body;

    publish(test::Scripted::Approaching, round);
    const std::string approaching = test::get(port, "/metrics").body;
    for (const char* line : {"kep_state{state=\"clear\"} 0", "kep_state{state=\"approaching\"} 1",
                             "kep_state{state=\"stop\"} 0", "kep_state{state=\"unverified\"} 0"})
        EXPECT_NE(approaching.find(std::string("\n") + line + '\n'), std::string::npos) << line << '\n' << approaching;
}

TEST_F(HttpServerTest, AChartIsReadFromItsFixedPathOnceAfterEachRedraw)
{
    publish(test::Scripted::Clear);
    const std::string route = published::chartRoute(LiveOutput::FlashMap);
    test::HttpAnswer answer = test::get(port, route);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.header("content-type"), "image/png");
    EXPECT_EQ(answer.body, "map bytes one");
    writeFile(chartPath, "map bytes two");
    EXPECT_EQ(test::get(port, route).body, "map bytes one");
    RoundFacts redrawn;
    redrawn.chartsRedrawn = true;
    publish(test::Scripted::Clear, redrawn);
    EXPECT_EQ(test::get(port, route).body, "map bytes two");
    // A chart the watch does not draw is not served.
    EXPECT_EQ(test::get(port, published::chartRoute(LiveOutput::WarningsChart)).status, 404);
}

TEST_F(HttpServerTest, OnlyTheFixedRoutesAreServedAndNoPathReachesTheFiles)
{
    publish(test::Scripted::Clear);
    const std::string targets[] = {
        "/..",
        "/../secret.txt",
        "/%2e%2e/%2e%2e/etc/passwd",
        "/status.json%00.png",
        "/status.json%00",
        "/charts/../secret.txt",
        "/charts/%2e%2e/secret.txt",
        "/charts/..%2fsecret.txt",
        "/charts/%2E%2E%2Fsecret.txt",
        "/charts/secret.txt",
        "/charts/NOT_A_FIXED_NAME.png",
        "/charts/",
        "/charts/KEP5XX_live_flash_map.png/..",
        "/charts/KEP5XX_live_flash_map.png%00",
        "/charts\\..\\secret.txt",
        "\\charts\\KEP5XX_live_flash_map.png",
        "/charts/..\\secret.txt",
        "http://127.0.0.1/secret.txt",
        "http://127.0.0.1/charts/../secret.txt",
        "//status.json",
        "/status.json/",
        "/STATUS.JSON",
        "/index.html",
        "/" + folder.filePath("secret.txt").toStdString(),
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const test::HttpAnswer answer = test::get(port, target);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
    }
}

TEST_F(HttpServerTest, OnlyGetAndHeadAreAnsweredAndHeadWithHeadersAlone)
{
    publish(test::Scripted::Clear);
    for (const char* method : {"POST", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        SCOPED_TRACE(method);
        const test::HttpAnswer answer = test::exchange(
            port, std::string(method) + " /status.json HTTP/1.1\r\nHost: x\r\nContent-Length: 4\r\n\r\nbody");
        EXPECT_EQ(answer.status, 405);
        EXPECT_EQ(answer.header("allow"), "GET, HEAD");
        EXPECT_EQ(answer.header("connection"), "close");
    }
    for (const std::string& route : {std::string("/"), std::string("/status.json"), std::string("/metrics"),
                                     published::chartRoute(LiveOutput::FlashMap)}) {
        SCOPED_TRACE(route);
        const test::HttpAnswer whole = test::get(port, route);
        const test::HttpAnswer head = test::exchange(port, "HEAD " + route + " HTTP/1.1\r\nHost: x\r\n\r\n", 1000ms);
        EXPECT_EQ(head.status, 200);
        EXPECT_EQ(head.header("content-length"), std::to_string(whole.body.size()));
        EXPECT_EQ(head.body, "");
    }
    const test::HttpAnswer events = test::exchange(port, "HEAD /events HTTP/1.1\r\nHost: x\r\n\r\n", 1000ms);
    EXPECT_EQ(events.status, 200);
    EXPECT_EQ(events.header("content-type"), "text/event-stream");
    EXPECT_EQ(events.body, "");
}

TEST_F(HttpServerTest, MalformedOversizedAndCutShortRequestsAreRefused)
{
    publish(test::Scripted::Clear);
    struct Case {
        const char* name;
        std::string request;
        int status;  // 0: closed without an answer
        bool halfClose = false;
    };
    const std::string manyHeaders = [] {
        std::string headers;
        for (int i = 0; i < 100; ++i)
            headers += "X-Filler-" + std::to_string(i) + ": " + std::string(100, 'v') + "\r\n";
        return headers;
    }();
    const Case cases[] = {
        {"request line of 9 kB", "GET /" + std::string(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"request line of 1 MB", "GET /" + std::string(1 << 20, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", 414},
        {"request line without end", "GET /" + std::string(100000, 'a'), 414},
        {"one header of 9 kB", "GET / HTTP/1.1\r\nHost: x\r\nX-Big: " + std::string(9000, 'v') + "\r\n\r\n", 431},
        {"a hundred headers of 100 bytes", "GET / HTTP/1.1\r\nHost: x\r\n" + manyHeaders + "\r\n", 431},
        {"no method", " / HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"unknown method", "BREW /status.json HTTP/1.1\r\nHost: x\r\n\r\n", 400},
        {"no version", "GET /status.json\r\nHost: x\r\n\r\n", 400},
        {"binary bytes", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n", 15), 400},
        {"half-closed after a whole request", "GET /status.json HTTP/1.1\r\nHost: x\r\n\r\n", 200, true},
        {"half-closed inside the headers", "GET /status.json HTTP/1.1\r\nHost: x", 400, true},
        {"half-closed inside the request line", "GET /status.js", 400, true},
        {"closed before a request", "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::HttpAnswer answer = test::exchange(port, c.request, 3000ms, c.halfClose);
        EXPECT_EQ(answer.status, c.status) << answer.statusLine;
        if (c.status >= 400) {
            EXPECT_EQ(answer.header("connection"), "close");
        }
    }
    // The server still answers.
    EXPECT_EQ(test::get(port, "/status.json").status, 200);
}

// One byte at a time, a byte every `pause`: returns the answer's status line, empty when none came.
std::string dribble(int port, const std::string& request, std::chrono::milliseconds pause, std::chrono::milliseconds upTo)
{
    const int sock = test::connectTo(port);
    std::string answer;
    const auto until = std::chrono::steady_clock::now() + upTo;
    for (std::size_t i = 0; std::chrono::steady_clock::now() < until; ++i) {
        if (i < request.size() && ::send(sock, request.data() + i, 1, MSG_NOSIGNAL) != 1)
            break;
        std::this_thread::sleep_for(pause);
        char buffer[512];
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0)
            answer.append(buffer, std::size_t(n));
        if (n == 0 || answer.find("\r\n") != std::string::npos)
            break;
    }
    ::close(sock);
    return answer.substr(0, answer.find("\r\n"));
}

TEST_F(HttpServerTest, AHeadThatDoesNotComeWholeInTimeIsRefused)
{
    HttpLimits limits;
    limits.head = 1500ms;
    start(limits);
    publish(test::Scripted::Clear);
    const auto began = std::chrono::steady_clock::now();
    const std::string statusLine = dribble(port, "GET /status.json HTTP/1.1\r\nHost: x\r\n\r\n", 100ms, 5000ms);
    const auto took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(statusLine, "HTTP/1.1 408 Request Timeout");
    EXPECT_LT(took, 3000ms);
}

} // namespace
} // namespace kep
