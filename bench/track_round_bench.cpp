// SPDX-License-Identifier: GPL-3.0-or-later
// Times what the storm's track and the approach alarm add to a round of
// kep-plot watch on a day's file:
//   kep-track-bench DAY_FILE
// reads DAY_FILE with both column sets, then goes through its day as a watch
// looking every 60 seconds would: each round hands the tracker the flashes
// logged since the last round, asks for the tracks at the round's instant
// and updates the approach alarm, and that work is timed. Prints one line of
// results: the median, the 99th percentile and the largest round, the flashes
// and cells of the largest, and a first round that takes the whole track
// period at once (a watch started in a storm).

#include "track/approach_alarm.h"
#include "track/storm_tracker.h"

#include "archive/instant.h"
#include "archive/record_reader.h"
#include "archive/reference_distances.h"
#include "archive/text_encoding.h"
#include "archive/time_spans.h"
#include "timeline/flashes.h"

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t roundSeconds = 60;

double millisecondsSince(std::chrono::steady_clock::time_point began)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: kep-track-bench DAY_FILE\n";
        return 64;
    }
    const QFileInfo file(QString::fromLocal8Bit(argv[1]));
    const kep::Instant earliest{std::numeric_limits<std::int64_t>::min() / 2};
    const kep::Instant latest{std::numeric_limits<std::int64_t>::max() / 2};
    kep::ArchiveSeries series;
    try {
        series = kep::readArchive(file.absolutePath() + '/', {file.fileName()}, kep::TextEncoding::utf8(),
                                  kep::ColumnSet::Both, earliest, latest);
    } catch (const std::exception& failure) {
        std::cerr << "kep-track-bench: " << failure.what() << '\n';
        return 1;
    }
    std::vector<kep::Flash> flashes;
    const kep::FlashSlots flashSlots(series, "kep-track-bench");
    for (std::size_t reading : kep::readingsInTimeOrder<std::size_t>(series.datelist, earliest, latest))
        for (std::size_t slot = 0; slot < kep::FlashSlots::count; ++slot)
            if (const auto flash = flashSlots.at(reading, slot))
                flashes.push_back(*flash);
    if (flashes.empty()) {
        std::cerr << "kep-track-bench: " << argv[1] << " holds no flash\n";
        return 1;
    }

    const kep::TrackRule rule;
    kep::StormTracker tracker(rule, kep::referenceDistancesKm[1]);
    kep::ApproachAlarms alarms(rule.approachMinutes);
    const std::int64_t day = kep::dayNumberOf(flashes.front().time) * kep::secondsPerDay;
    std::vector<double> rounds, stormy;  // every round, and those with a cell
    double largest = 0;
    std::size_t largestFlashes = 0, largestCells = 0, mostCells = 0, raised = 0;
    auto next = flashes.begin();
    for (std::int64_t now = day + roundSeconds; now <= day + kep::secondsPerDay; now += roundSeconds) {
        const auto began = std::chrono::steady_clock::now();
        std::size_t added = 0;
        for (; next != flashes.end() && next->time.seconds <= now; ++next, ++added)
            tracker.add(*next);
        const std::vector<kep::CellTrack>& tracks = tracker.update(kep::Instant{now});
        for (const kep::AlarmChange& change : alarms.update(kep::Instant{now}, tracks, false))
            raised += change.raised ? 1 : 0;
        const double ms = millisecondsSince(began);
        rounds.push_back(ms);
        if (tracker.cellCount() > 0)
            stormy.push_back(ms);
        mostCells = std::max(mostCells, tracker.cellCount());
        if (ms > largest) {
            largest = ms;
            largestFlashes = added;
            largestCells = tracker.cellCount();
        }
    }

    // A watch started in the day's busiest half hour: its first round takes the whole period at once.
    std::size_t busiest = 0, busiestEnd = 0;
    for (std::size_t first = 0, end = 0; first < flashes.size(); ++first) {
        while (end < flashes.size() && flashes[end].time.seconds - flashes[first].time.seconds < rule.trackMinutes * 60)
            ++end;
        if (end - first > busiest) {
            busiest = end - first;
            busiestEnd = end;
        }
    }
    kep::StormTracker fresh(rule, kep::referenceDistancesKm[1]);
    const auto began = std::chrono::steady_clock::now();
    for (std::size_t i = busiestEnd - busiest; i < busiestEnd; ++i)
        fresh.add(flashes[i]);
    fresh.update(flashes[busiestEnd - 1].time);
    const double firstRound = millisecondsSince(began);

    std::sort(rounds.begin(), rounds.end());
    std::sort(stormy.begin(), stormy.end());
    std::cout << std::fixed << std::setprecision(4) << "track rounds on a " << double(file.size()) / 1e6
              << " MB day file, " << flashes.size() << " flashes, " << rounds.size() << " rounds of "
              << roundSeconds << " s (" << stormy.size() << " with a cell): median with a cell "
              << (stormy.empty() ? 0.0 : stormy[stormy.size() / 2]) << " ms, 99th percentile "
              << rounds[rounds.size() * 99 / 100] << " ms, largest " << largest << " ms (" << largestFlashes
              << " new flashes, " << largestCells << " cells); at most " << mostCells << " cells, " << raised
              << " alarms raised; first round with the busiest " << rule.trackMinutes << " min (" << busiest
              << " flashes) " << firstRound << " ms\n";
    return 0;
}
