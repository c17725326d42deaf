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

namespace kep {

namespace {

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
    const auto print = [&encoding](std::ostream& stream, const QString& line) {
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
    LiveWatch watch(command.request.Ilocval, command.request.Olocval, command.watch, command.request.options.safety,
                    charts, encoding, publishers.all());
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
