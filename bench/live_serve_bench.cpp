// SPDX-License-Identifier: GPL-3.0-or-later
// What serving the present costs a watch's round:
//   kep-serve-bench DAY_FILE [--rounds N]
// runs rounds as the watch does when readings came (the live view's update
// of DAY_FILE's day, its flash chart and map drawn to PNG, the status JSON,
// the present handed to the HTTP server), N of them (default 30) in each of
// four phases, in three passes: no client; 200 clients at once, 32 of them
// on /events and the others asking for /status.json, /metrics or a chart
// once a second; the same ten times a second; and back to back. Meanwhile a
// probe asks for /status.json on a new connection every 50 ms. Prints the
// median round of each phase, what the clients added to it, the probe's
// times and the answers served; the exit status is 1 when the clients at
// once a second add more than 5 % or the probe's median passes 2 ms.

#include "live_http/present_http_server.h"

#include "charts/chart_factory.h"
#include "live/live_follow.h"
#include "live/live_status_file.h"

#include "archive/text_encoding.h"

#include <httplib.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[std::min(values.size() - 1, std::size_t(share * double(values.size())))];
}

double millisecondsSince(Clock::time_point began)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - began).count();
}

enum class Load { None, OnceASecond, TenASecond, BackToBack };

// 200 clients of `port` for as long as it lives.
class Clients {
public:
    Clients(int port, Load load)
    {
        if (load == Load::None)
            return;
        const char* const targets[] = {"/status.json", "/metrics", "/charts/KEP5XX_live_flash_map.png"};
        for (int i = 0; i < 200; ++i)
            threads_.emplace_back([this, port, load, i, &targets] {
                httplib::Client client("127.0.0.1", port);
                client.set_read_timeout(5, 0);
                if (i < 32) {
                    // A page's stream: it reads what comes until the bench ends.
                    client.Get("/events", [this](const char*, std::size_t) { return !stop_; });
                    return;
                }
                for (std::size_t n = 0; !stop_; ++n) {
                    const auto answer = client.Get(targets[n % 10 == 9 ? 2 : n % 2]);
                    (answer && answer->status == 200 ? answered_ : failed_)++;
                    if (load == Load::OnceASecond)
                        std::this_thread::sleep_for(1000ms);
                    else if (load == Load::TenASecond)
                        std::this_thread::sleep_for(100ms);
                }
            });
    }
    ~Clients()
    {
        stop_ = true;
        for (std::thread& thread : threads_)
            thread.join();
    }
    std::uint64_t answered() const { return answered_; }
    std::uint64_t failed() const { return failed_; }

private:
    std::atomic<bool> stop_ = false;
    std::atomic<std::uint64_t> answered_ = 0;
    std::atomic<std::uint64_t> failed_ = 0;
    std::vector<std::thread> threads_;
};

// A new connection for /status.json every 50 ms: the time to its answer.
class Probe {
public:
    explicit Probe(int port)
        : thread_([this, port] {
              while (!stop_) {
                  const Clock::time_point began = Clock::now();
                  httplib::Client client("127.0.0.1", port);
                  const auto answer = client.Get("/status.json");
                  const double ms = millisecondsSince(began);
                  {
                      const std::lock_guard lock(mutex_);
                      (answer && answer->status == 200 ? times_ : failures_).push_back(ms);
                  }
                  std::this_thread::sleep_for(50ms);
              }
          })
    {
    }
    ~Probe()
    {
        stop_ = true;
        thread_.join();
    }
    std::vector<double> times() const
    {
        const std::lock_guard lock(mutex_);
        return times_;
    }
    std::size_t failures() const
    {
        const std::lock_guard lock(mutex_);
        return failures_.size();
    }

private:
    std::atomic<bool> stop_ = false;
    mutable std::mutex mutex_;
    std::vector<double> times_;
    std::vector<double> failures_;
    std::thread thread_;
};

struct Phase {
    const char* name;
    Load load;
    std::vector<double> rounds;
    std::vector<double> probe;
    std::size_t probeFailures = 0;
    std::uint64_t answered = 0;
    std::uint64_t failed = 0;
    double seconds = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int rounds = 30;
    if (arguments.size() == 3 && arguments[1] == "--rounds")
        std::from_chars(arguments[2].data(), arguments[2].data() + arguments[2].size(), rounds);
    else if (arguments.size() != 1) {
        std::cerr << "usage: kep-serve-bench DAY_FILE [--rounds N]\n";
        return 64;
    }
    const QFileInfo dayFile(QString::fromStdString(arguments[0]));
    const QString name = dayFile.fileName();
    int day = 0, month = 0, year = 0;
    const std::string digits = name.mid(9, 6).toStdString();
    std::from_chars(digits.data(), digits.data() + 2, day);
    std::from_chars(digits.data() + 2, digits.data() + 4, month);
    std::from_chars(digits.data() + 4, digits.data() + 6, year);
    const std::optional<kep::Instant> from = kep::instantOf({2000 + year, month, day, 0, 0, 0});
    QTemporaryDir folder;
    if (!from || !dayFile.isFile() || !QFile::copy(dayFile.filePath(), folder.filePath(name))) {
        std::cerr << "kep-serve-bench: " << arguments[0] << " is no day file KEP_DATA_DDMMYY.CSV\n";
        return 1;
    }
    const kep::Instant to{from->seconds + kep::secondsPerDay - 1};
    QDir(folder.path()).mkdir(QStringLiteral("out"));
    const QString out = folder.filePath(QStringLiteral("out"));

    kep::HttpServeOptions options;
    options.charts = {{kep::LiveOutput::FlashMap, kep::liveOutputPath(out, kep::LiveOutput::FlashMap)}};
    kep::PresentHttpServer server(options);
    const std::unique_ptr<kep::ChartMaker> charts = kep::makeChartMaker();
    kep::LiveFollow follow(folder.path() + '/', kep::TextEncoding::utf8(), kep::SafetyRule{});

    // A round of the watch in which readings came: read, draw, write, publish.
    const auto round = [&]() {
        const Clock::time_point began = Clock::now();
        const kep::LiveUpdate update = follow.update(*from, to);
        const kep::LiveSeries readings = follow.readings(*from, to);
        const auto both = std::make_shared<const kep::ArchiveSeries>(readings.both);
        charts->drawFlashes(both, *from, to, kep::FlashChartOptions{})
            ->save(kep::liveOutputPath(out, kep::LiveOutput::FlashesChart), kep::ChartFormat::Png);
        charts->drawFlashMap(both, *from, to, kep::FlashMapOptions{})
            ->save(kep::liveOutputPath(out, kep::LiveOutput::FlashMap), kep::ChartFormat::Png);
        kep::writeLiveStatus(update.present, kep::liveOutputPath(out, kep::LiveOutput::Status));
        kep::RoundFacts facts;
        facts.chartsRedrawn = true;
        facts.durationSeconds = millisecondsSince(began) / 1000;
        server.publish(update.present, kep::liveStatusJson(update.present), facts);
        return millisecondsSince(began);
    };
    for (int warm = 0; warm < 3; ++warm)
        round();

    std::vector<Phase> phases{{"no client", Load::None, {}, {}, 0, 0, 0, 0},
                              {"200 clients, once a second", Load::OnceASecond, {}, {}, 0, 0, 0, 0},
                              {"200 clients, 10 a second", Load::TenASecond, {}, {}, 0, 0, 0, 0},
                              {"200 clients, back to back", Load::BackToBack, {}, {}, 0, 0, 0, 0}};
    for (int pass = 0; pass < 3; ++pass)
        for (Phase& phase : phases) {
            const Clients clients(server.port(), phase.load);
            const Probe probe(server.port());
            std::this_thread::sleep_for(300ms);
            const Clock::time_point began = Clock::now();
            const std::uint64_t answeredBefore = clients.answered();
            for (int n = 0; n < rounds / 3; ++n) {
                phase.rounds.push_back(round());
                // The watch sleeps between rounds.
                std::this_thread::sleep_for(100ms);
            }
            phase.seconds += millisecondsSince(began) / 1000;
            phase.answered += clients.answered() - answeredBefore;
            phase.failed += clients.failed();
            const std::vector<double> times = probe.times();
            phase.probe.insert(phase.probe.end(), times.begin(), times.end());
            phase.probeFailures += probe.failures();
        }

    const double quiet = median(phases[0].rounds);
    std::cout << std::fixed << std::setprecision(2);
    bool met = true;
    for (const Phase& phase : phases) {
        const double added = (median(phase.rounds) / quiet - 1) * 100;
        std::cout << phase.name << ": round median " << median(phase.rounds) << " ms (" << std::showpos << added
                  << std::noshowpos << " %), largest " << *std::max_element(phase.rounds.begin(), phase.rounds.end())
                  << " ms; /status.json on a new connection median " << median(phase.probe) << " ms, 99th "
                  << percentile(phase.probe, 0.99) << " ms, "
                  << phase.probeFailures << " refused of " << phase.probe.size() + phase.probeFailures << "; "
                  << double(phase.answered) / phase.seconds << " answers a second, " << phase.failed
                  << " failed\n";
        if (phase.load == Load::OnceASecond && (added > 5 || median(phase.probe) > 2))
            met = false;
    }
    return met ? 0 : 1;
}
