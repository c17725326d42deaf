// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/watch_command.h"

#include "batch/live_watch.h"
#include "batch/stop_signals.h"
#include "watch_publishers.h"

#include "actions/local_clock.h"
#include "archive/failure.h"
#include "archive/text_encoding.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

namespace kep {

namespace {

// How long a run of the --on-change command may take before it is ended.
constexpr std::chrono::seconds changeCommandTimeout{30};

// "http://HOST:PORT/", an IPv6 HOST in brackets.
std::string serveUrl(const ServeAddress& address, int port)
{
    const bool ipv6 = address.host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? '[' + address.host + ']' : address.host) + ':' + std::to_string(port) + '/';
}

} // namespace

int runWatchCommand(const BatchCommand& command, ChartMaker& charts, std::ostream& out, std::ostream& err)
{
    using std::chrono::steady_clock;
    const TextEncoding encoding = TextEncoding::fromLocale();
    // The --on-change command's notes come from its own thread.
    std::mutex printing;
    const auto print = [&encoding, &printing](std::ostream& stream, const QString& line) {
        const std::lock_guard lock(printing);
        stream << encoding.encodeLenient(line) << std::endl;
    };
    // Before the first round, so that a watch that cannot serve writes nothing.
    WatchPublishers publishers;
    try {
        publishers = makeWatchPublishers(command.request.Olocval, command.watch);
    } catch (const Failure& failure) {
        print(err, "kep-plot watch: " + QString::fromStdString(failure.what()));
        return 2;
    }
    if (publishers.server)
        print(out, "Serving the present at "
                       + QString::fromStdString(serveUrl(*command.watch.serve, publishers.server->port())));
    std::unique_ptr<ChangeCommand> onChange;
    if (command.watch.onChange)
        onChange = std::make_unique<ChangeCommand>(*command.watch.onChange, changeCommandTimeout,
                                                   [&print, &err](const QString& note) { print(err, "note: " + note); });
    LiveWatch watch(command.request.Ilocval, command.request.Olocval, command.watch, command.request.options.safety,
                    charts, encoding, publishers.all(), onChange.get());
    const steady_clock::duration period = std::chrono::seconds(command.watch.everySeconds);
    steady_clock::time_point next = steady_clock::now();
    // A stop signal that came while a round paused, taken by the pause.
    bool stopTaken = false;
    const auto stopAsked = [&stopTaken] { return stopTaken || stopSignalled(); };
    const auto settle = [&stopTaken] { stopTaken = waitForStopSignal(rewriteSettle) || stopTaken; };
    for (;;) {
        try {
            const WatchRound round = watch.round(*instantOf(localNow()), stopAsked, settle);
            if (!round.statusLine.isEmpty())
                print(out, round.statusLine);
            for (const QString& note : round.notes)
                print(err, "note: " + note);
            if (round.stopped)
                return 0;
        } catch (const std::exception& error) {
            // A watch runs for months: whatever went wrong may not the next time.
            print(err, "note: " + QString::fromStdString(error.what()));
        }
        // Rounds keep their pace; after one that took longer than the period, the next comes at once.
        next = std::max(next + period, steady_clock::now());
        if (stopTaken || waitForStopSignal(std::chrono::ceil<std::chrono::milliseconds>(next - steady_clock::now())))
            return 0;
    }
}

} // namespace kep
