// SPDX-License-Identifier: GPL-3.0-or-later
#include "reading_repeats.h"

#include "archive/selection.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

namespace kep {

namespace {

// A reading of a file: its line and its time.
struct LineReading {
    std::int64_t line;
    Instant time;
};

bool byLine(const LineReading& a, const LineReading& b)
{
    return a.line < b.line;
}

bool byTime(const LineReading& a, const LineReading& b)
{
    return a.time < b.time;
}

// Whether each run of `runs` begins after the one before it ends: then no
// second stands twice (a run's own readings come a step above 0 apart).
bool inTimeOrder(const ReadingRuns& runs)
{
    const std::vector<ReadingRun>& all = runs.runs();
    for (std::size_t i = 1; i < all.size(); ++i)
        if (all[i].first <= all[i - 1].last())
            return false;
    return true;
}

// The readings of `file` whose second it holds on an earlier line.
std::optional<RepeatNote> repeatsInFile(const QString& file, const ReadingRuns& runs)
{
    if (inTimeOrder(runs))
        return std::nullopt;
    std::vector<LineReading> readings;  // in file order
    for (const ReadingRun& run : runs.runs())
        for (std::int64_t k = 0; k < run.count; ++k)
            readings.push_back({run.lineAt(k), run.timeAt(k)});
    std::stable_sort(readings.begin(), readings.end(), byTime);
    RepeatNote note;
    note.earlierFile = file;
    note.laterFile = file;
    for (std::size_t i = 1; i < readings.size(); ++i) {
        if (readings[i].time != readings[i - 1].time)
            continue;
        // In time order: the first found is the earliest.
        if (note.readings++ == 0) {
            note.first = readings[i].time;
            note.firstLine = readings[i].line;
        }
    }
    if (note.readings == 0)
        return std::nullopt;
    return note;
}

// The readings of `later` whose second `earlier` holds too, each once, in line order.
std::vector<LineReading> sharedReadings(const ReadingRuns& earlier, const ReadingRuns& later)
{
    std::vector<LineReading> shared;
    for (const CommonRun& common : commonReadings(earlier, later))
        for (std::int64_t k = 0; k < common.inB.count; ++k)
            shared.push_back({common.inB.lineAt(k), common.inB.timeAt(k)});
    std::sort(shared.begin(), shared.end(), byLine);
    shared.erase(std::unique(shared.begin(), shared.end(),
                             [](const LineReading& a, const LineReading& b) { return a.line == b.line; }),
                 shared.end());
    return shared;
}

} // namespace

void addRepeats(const QStringList& files, const std::vector<ReadingRuns>& runs, ReadingNotes& notes)
{
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (auto note = repeatsInFile(files[qsizetype(i)], runs[i]))
            notes.repeatsInFiles.push_back(std::move(*note));

    const std::vector<std::size_t> order = originalsFirst(files);
    for (std::size_t l = 1; l < order.size(); ++l) {
        const std::size_t later = order[l];
        std::vector<LineReading> counted;  // the readings of `later` in a note already, in line order
        for (std::size_t e = 0; e < l; ++e) {
            const std::size_t earlier = order[e];
            const std::vector<LineReading> shared = sharedReadings(runs[earlier], runs[later]);
            std::vector<LineReading> found;
            std::set_difference(shared.begin(), shared.end(), counted.begin(), counted.end(),
                                std::back_inserter(found), byLine);
            if (found.empty())
                continue;
            RepeatNote note;
            note.earlierFile = files[qsizetype(earlier)];
            note.laterFile = files[qsizetype(later)];
            note.readings = std::int64_t(found.size());
            const auto first = std::min_element(found.begin(), found.end(), byTime);
            note.first = first->time;
            note.firstLine = first->line;
            notes.repeats.push_back(std::move(note));
            std::vector<LineReading> both;
            std::merge(counted.begin(), counted.end(), found.begin(), found.end(), std::back_inserter(both), byLine);
            counted = std::move(both);
        }
    }
}

} // namespace kep
