// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot watch --serve as a process, looking every second, beside a
// detector that logs a reading a second: /health, /metrics, /events,
// /status.json and the charts follow the real rounds (a stop, its all-clear
// with W = 1 minute, quiet rounds); /health fails while the present is
// unverified or the archive folder cannot be read; an address it cannot
// listen on ends it at start with 2, having written nothing; a stop signal
// ends it at once beside open, idle and half-sent connections. The watch
// reads the local clock, so it runs with TZ=UTC and the detector writes UTC
// times.

#include "http_exchange.h"

#include "archive/instant.h"
#include "test_support/detector_log.h"
#include "test_support/watch_child.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kep {
namespace {

// A detector logging a reading a second at level 1; a close flash (5 km at
// bearing 225) where asked.
class Detector {
public:
    explicit Detector(const QString& folder) : log_(folder) {}

    // A reading a second from `from` to `to`, written whole.
    void history(Instant from, Instant to, std::optional<Instant> closeFlash = std::nullopt)
    {
        for (Instant t = from; t <= to; t.seconds += 1)
            add(t, closeFlash == t);
        last_ = to;
    }

    // The reading of the wall clock's second, once that second has come.
    void tick()
    {
        const Instant now = test::wallNow();
        if (now.seconds > last_.seconds) {
            add(now, false);
            last_ = now;
        }
    }

private:
    void add(Instant t, bool close)
    {
        test::Reading reading;
        reading.level = "1";
        reading.distance[0] = close ? "500" : "0";
        reading.direction[0] = "225";
        log_.add(t, reading);
        log_.writeAll();
    }

    test::DetectorLog log_;
    Instant last_;
};

// The value of the sample `series` (a name, with its labels) in `metrics`; nothing when it is not there.
std::optional<double> sample(const std::string& metrics, const std::string& series)
{
    const std::size_t at = metrics.find('\n' + series + ' ');
    if (at == std::string::npos)
        return std::nullopt;
    const char* begin = metrics.data() + at + series.size() + 2;
    double value = 0;
    if (std::from_chars(begin, metrics.data() + metrics.size(), value).ec != std::errc())
        return std::nullopt;
    return value;
}

QJsonObject jsonOf(const std::string& body)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(body)).object();
}

// The health document's check `name`: its observed value and status, as "stop: warn".
std::string healthCheck(const QJsonObject& health, const char* name)
{
    const QJsonObject check = health.value("checks").toObject().value(name).toArray().first().toObject();
    return (check.value("observedValue").toString() + ": " + check.value("status").toString()).toStdString();
}

class WatchServing : public test::WatchFolders {
protected:
    test::WatchChild startWatch(const QStringList& options, const QString& serve = "127.0.0.1:0")
    {
        return test::WatchChild(KEP_PLOT_PATH, QStringList{"watch", "--archive", archive, "--output", output,
                                                           "--every", "1", "--serve", serve}
                                                   + options);
    }

    // The port from the line it prints before its first round; 0 when none came.
    static int portOf(test::WatchChild& watch)
    {
        const QRegularExpression line("^Serving the present at http://127\\.0\\.0\\.1:(\\d+)/$",
                                      QRegularExpression::MultilineOption);
        QRegularExpressionMatch match;
        const bool came = test::waitUntil([&] { return (match = line.match(watch.out())).hasMatch(); });
        EXPECT_TRUE(came) << watch.out().toStdString() << watch.errors().toStdString();
        return came ? match.captured(1).toInt() : 0;
    }

    // The first /health answer of a round (before it, 503 with Retry-After) for which `wanted` holds.
    static test::HttpAnswer healthWhen(int port, const std::function<bool(const QJsonObject&)>& wanted,
                                       const std::function<void()>& tick = {})
    {
        test::HttpAnswer answer;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                answer = test::get(port, "/health");
                return answer.header("retry-after").empty() && wanted(jsonOf(answer.body));
            },
            tick))
            << answer.statusLine << "\n" << answer.body;
        return answer;
    }

    static bool statusIs(const QJsonObject& health, const char* status)
    {
        return health.value("status").toString() == status;
    }
};

TEST_F(WatchServing, HealthMetricsAndEventsFollowAStopAndItsAllClear)
{
    Detector detector(archive);
    const Instant start = test::wallNow();
    const Instant flash{start.seconds - 55};
    detector.history(Instant{start.seconds - 90}, Instant{start.seconds - 1}, flash);
    const Instant allClear{flash.seconds + 60};
    test::WatchChild watch = startWatch({"--wait-minutes", "1", "--charts", "warnings,map"});
    const int port = portOf(watch);
    ASSERT_NE(port, 0);
    test::EventClient events(port);
    const auto tick = [&] { detector.tick(); };

    const test::HttpAnswer stopped = healthWhen(port, [](const QJsonObject&) { return true; }, tick);
    ASSERT_LT(test::wallNow().seconds, allClear.seconds) << "the watch started too late to see the stop";
    EXPECT_EQ(stopped.status, 200);
    EXPECT_EQ(stopped.header("content-type"), "application/health+json");
    const QJsonObject stoppedHealth = jsonOf(stopped.body);
    EXPECT_TRUE(statusIs(stoppedHealth, "warn")) << stopped.body;
    EXPECT_EQ(healthCheck(stoppedHealth, "present:state"), "stop: warn");
    EXPECT_EQ(healthCheck(stoppedHealth, "archive:readable"), "readable: pass");
    const std::string stopMetrics = test::get(port, "/metrics").body;
    EXPECT_EQ(sample(stopMetrics, "kep_state{state=\"stop\"}"), 1) << stopMetrics;
    EXPECT_EQ(sample(stopMetrics, "kep_state{state=\"clear\"}"), 0) << stopMetrics;
    EXPECT_EQ(sample(stopMetrics, "kep_last_close_flash_distance_meters"), 5000) << stopMetrics;
    // The detector writes UTC here, so its calendar's seconds are Unix time.
    EXPECT_EQ(sample(stopMetrics, "kep_all_clear_timestamp_seconds"), double(allClear.seconds)) << stopMetrics;
    EXPECT_EQ(sample(stopMetrics, "kep_warning_level"), 1) << stopMetrics;
    const std::optional<double> roundsAtStop = sample(stopMetrics, "kep_rounds_total");
    ASSERT_TRUE(roundsAtStop) << stopMetrics;

    const test::HttpAnswer cleared = healthWhen(port, [](const QJsonObject& h) { return statusIs(h, "pass"); }, tick);
    EXPECT_EQ(cleared.status, 200);
    EXPECT_GE(test::wallNow().seconds, allClear.seconds);
    const std::string clearMetrics = test::get(port, "/metrics").body;
    EXPECT_EQ(sample(clearMetrics, "kep_state{state=\"clear\"}"), 1) << clearMetrics;
    EXPECT_EQ(sample(clearMetrics, "kep_state{state=\"stop\"}"), 0) << clearMetrics;
    EXPECT_GT(sample(clearMetrics, "kep_rounds_total").value_or(0), *roundsAtStop) << clearMetrics;
    // A real round's work, well within the second between rounds.
    const double duration = sample(clearMetrics, "kep_round_duration_seconds").value_or(-1);
    EXPECT_GT(duration, 0) << clearMetrics;
    EXPECT_LT(duration, 1) << clearMetrics;

    // The stream: the present at once, then the stop's rounds, then the all-clear.
    EXPECT_NE(events.until("\n\n").find("retry: 5000"), std::string::npos);
    const std::string untilStop = events.until("\"state\": \"stop\"");
    EXPECT_NE(untilStop.find("event: status\n"), std::string::npos) << untilStop;
    const std::string untilClear = events.until(
        "\"state\": \"clear\",\ndata:     \"since\": \"" + formatInstant(allClear, "%Y-%m-%d %H:%M:%S").toStdString());
    EXPECT_NE(untilClear.find("event: round\ndata: {\"updated\": "), std::string::npos) << untilClear;
    EXPECT_NE(untilClear.find("\"every_seconds\": 1"), std::string::npos) << untilClear;
    EXPECT_EQ(untilClear.find("timed out"), std::string::npos) << untilClear;

    // The detector falls silent: rounds go on, the present stands, so no
    // status event comes once the round after the last reading has passed.
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(events.until("event: round").find("timed out"), std::string::npos);
    for (int round = 0; round < 2; ++round) {
        const std::string quiet = events.until("event: round");
        EXPECT_EQ(quiet.find("timed out"), std::string::npos) << quiet;
        EXPECT_EQ(quiet.find("event: status"), std::string::npos) << quiet;
    }

    // The status file as it stands, when it stood so before and after the request.
    ASSERT_TRUE(test::waitUntil([&] {
        QFile file(output + "/KEP5XX_live_status.json");
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray before = file.readAll();
        const test::HttpAnswer status = test::get(port, "/status.json");
        QFile again(output + "/KEP5XX_live_status.json");
        if (!again.open(QIODevice::ReadOnly) || again.readAll() != before)
            return false;
        EXPECT_EQ(status.header("cache-control"), "no-store");
        EXPECT_EQ(status.body, before.toStdString());
        return true;
    }));
    // The charts it draws, by their fixed names; not the one it does not draw.
    for (const char* name : {"KEP5XX_live_warning_flags.png", "KEP5XX_live_flash_map.png"}) {
        const test::HttpAnswer chart = test::get(port, std::string("/charts/") + name);
        EXPECT_EQ(chart.status, 200) << name;
        EXPECT_EQ(chart.body.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
    }
    EXPECT_EQ(test::get(port, "/charts/KEP5XX_live_flashes_with_time.png").status, 404);

    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
    EXPECT_NE(events.until("never sent").find("closed after"), std::string::npos);
}

// Either cause of a failing health: 503 and which check failed.
TEST_F(WatchServing, HealthFailsWhileUnverified)
{
    Detector detector(archive);
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 400}, Instant{start.seconds - 130});
    test::WatchChild watch = startWatch({"--gap-minutes", "1"});
    const int port = portOf(watch);
    ASSERT_NE(port, 0);
    const test::HttpAnswer health = healthWhen(port, [](const QJsonObject&) { return true; });
    EXPECT_EQ(health.status, 503);
    const QJsonObject document = jsonOf(health.body);
    EXPECT_TRUE(statusIs(document, "fail")) << health.body;
    EXPECT_EQ(healthCheck(document, "present:state"), "unverified: fail");
    EXPECT_EQ(healthCheck(document, "archive:readable"), "readable: pass");
    EXPECT_EQ(sample(test::get(port, "/metrics").body, "kep_state{state=\"unverified\"}"), 1);
    watch.signal(SIGINT);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
}

TEST_F(WatchServing, HealthFailsWhileTheArchiveFolderCannotBeRead)
{
    Detector detector(archive);
    const Instant start = test::wallNow();
    detector.history(Instant{start.seconds - 60}, Instant{start.seconds - 1});
    test::WatchChild watch = startWatch({});
    const int port = portOf(watch);
    ASSERT_NE(port, 0);
    const auto tick = [&] { detector.tick(); };
    healthWhen(port, [](const QJsonObject& h) { return statusIs(h, "pass"); }, tick);

    const QString away = dir.filePath("away");
    ASSERT_TRUE(QDir().rename(archive, away));
    const test::HttpAnswer unread = healthWhen(port, [](const QJsonObject& h) { return statusIs(h, "fail"); });
    EXPECT_EQ(unread.status, 503);
    const QJsonObject document = jsonOf(unread.body);
    // The present itself still holds: the readings so far are minutes from unverified.
    EXPECT_EQ(healthCheck(document, "present:state"), "clear: pass");
    EXPECT_EQ(healthCheck(document, "archive:readable"), "unreadable: fail");
    EXPECT_NE(document.value("output").toString().indexOf("the archive folder cannot be read"), -1) << unread.body;

    ASSERT_TRUE(QDir().rename(away, archive));
    EXPECT_EQ(healthWhen(port, [](const QJsonObject& h) { return statusIs(h, "pass"); }, tick).status, 200);
    watch.signal(SIGTERM);
    EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
}

// A socket listening on a free loopback port, which it holds while it lives.
class TakenPort {
public:
    TakenPort() : sock_(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        EXPECT_EQ(::bind(sock_, reinterpret_cast<sockaddr*>(&address), size), 0);
        EXPECT_EQ(::listen(sock_, 1), 0);
        ::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~TakenPort() { ::close(sock_); }
    int port() const { return port_; }

private:
    int sock_;
    int port_ = 0;
};

TEST_F(WatchServing, AnAddressItCannotListenOnEndsItAtStartWithTwo)
{
    Detector detector(archive);
    detector.history(Instant{test::wallNow().seconds - 60}, Instant{test::wallNow().seconds - 1});
    const TakenPort taken;
    const struct {
        const char* name;
        QString serve;
        QString named;  // as the reason names it
    } cases[] = {
        {"a port another program listens on", "127.0.0.1:" + QString::number(taken.port()),
         "127.0.0.1:" + QString::number(taken.port())},
        {"the same, the address left to the default", QString::number(taken.port()),
         "127.0.0.1:" + QString::number(taken.port())},
        // A documentation address, never one of this computer's.
        {"an address of another computer", "192.0.2.1:8080", "192.0.2.1:8080"},
        {"an IPv6 address of another computer", "[2001:db8::1]:8080", "[2001:db8::1]:8080"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::WatchChild watch = startWatch({}, c.serve);
        EXPECT_EQ(watch.exitCode(), 2);
        EXPECT_EQ(watch.errors(), "kep-plot watch: cannot listen on " + c.named
                                      + ": the port is taken, or the address is not one of this computer's\n");
        EXPECT_EQ(watch.out(), "");
        EXPECT_EQ(QDir(output).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }
}

// SIGTERM, SIGINT or SIGHUP beside a stream on /events, a connection that
// sent nothing and one that sent half a request: it ends with 0, the
// stream closed, well before the 5 s in which the server would have closed
// the other two itself.
TEST_F(WatchServing, AStopSignalEndsItAtOnceBesideOpenConnections)
{
    Detector detector(archive);
    detector.history(Instant{test::wallNow().seconds - 60}, Instant{test::wallNow().seconds - 1});
    for (const int stop : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE("signal " + std::to_string(stop));
        test::WatchChild watch = startWatch({});
        const int port = portOf(watch);
        ASSERT_NE(port, 0);
        test::EventClient events(port);
        ASSERT_EQ(events.until("event: round", std::chrono::milliseconds(test::watchWatchdogMs)).find("timed out"),
                  std::string::npos);
        const int idle = test::connectTo(port);
        const int half = test::connectTo(port);
        const std::string part = "GET /status.json HTTP/1.1\r\nHost: x\r\n";
        ASSERT_EQ(::send(half, part.data(), part.size(), MSG_NOSIGNAL), ssize_t(part.size()));
        QElapsedTimer elapsed;
        elapsed.start();
        watch.signal(stop);
        EXPECT_EQ(watch.exitCode(), 0) << watch.errors().toStdString();
        EXPECT_LT(elapsed.elapsed(), 4000);
        EXPECT_NE(events.until("never sent").find("closed after"), std::string::npos);
        ::close(idle);
        ::close(half);
    }
}

} // namespace
} // namespace kep
