// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of one time window, as the charts and the detail file need them.

#include "instant.h"
#include "reading_notes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// Which fields of a data line are converted: the warnings chart needs the
// level and the flag, the flash chart and the detail file the four flash
// slots, the storm report both; the storm viewer, which shows both charts
// and the report of one reading, all of them.
enum class ColumnSet { Warnings, Flashes, Both, All };

// Readings of one file at one level, taken a constant step apart: `count`
// readings at `first`, `first` + `step`, `first` + 2 `step`... in reading order.
struct LevelRun {
    Instant first;
    std::uint32_t count = 1;
    std::uint16_t step = 0;  // seconds; 0 for a single reading
    std::uint8_t level = 0;  // 1 caution, 2 warning, 3 alert; 0 for any other level
};

// Joins `run` to `last` when it goes on at the same level and step, and
// says whether it did: a single last reading takes its step from the first
// reading of `run`, at most UINT16_MAX seconds on. The reader joins every
// reading of a window this way, a run of one at a time, and the windows'
// parts are joined so; inline for the reader.
inline bool joinLevelRun(LevelRun& last, const LevelRun& run)
{
    const std::int64_t after = run.first.seconds - last.first.seconds;
    const bool fits = last.level == run.level && std::uint64_t(last.count) + run.count <= UINT32_MAX;
    if (fits && last.count == 1 && after > 0 && after <= UINT16_MAX && (run.count == 1 || run.step == after)) {
        last.step = std::uint16_t(after);
        last.count += run.count;
        return true;
    }
    if (fits && last.count > 1 && after == std::int64_t(last.count) * last.step
        && (run.count == 1 || run.step == last.step)) {
        last.count += run.count;
        return true;
    }
    return false;
}

// Adds `run` after `runs`, joined to the last run when it goes on (joinLevelRun).
inline void appendLevelRun(std::vector<LevelRun>& runs, const LevelRun& run)
{
    if (runs.empty() || !joinLevelRun(runs.back(), run))
        runs.push_back(run);
}

// Readings of the window in reading order (files in selection order, lines in
// file order), neither sorted by time nor merged. One column per quantity;
// only the columns of the requested set are filled (for ColumnSet::Both, the
// flash columns and the level runs; for ColumnSet::All, every column).
//
// Readings that show nothing (level 0 and flag 0 for the warnings; no flash
// in any slot for the flashes; neither for ColumnSet::All) are counted but
// not kept: a year of one-second readings would not fit in memory otherwise,
// and they change no chart and no detail row.
struct ArchiveSeries {
    std::vector<Instant> datelist;

    // Warning level (0 none, 1 caution, 2 warning, 3 alert) and flag code,
    // truncated toward zero and held within 32 bits: a level beyond is none
    // of the three, a flag beyond lies far off the flag axis either way, and a
    // year of readings takes half the memory.
    std::vector<std::int32_t> warning_indi;
    std::vector<std::int32_t> warning_flag;

    // Flash slot 1-4 distance in hundredths of a kilometre (0: no flash) and
    // direction, truncated toward zero to a whole number at any magnitude.
    std::vector<double> distance, distance2, distance3, distance4;
    std::vector<double> direction, direction2, direction3, direction4;

    // ColumnSet::Both and All: every reading of the window, kept or not, with its
    // level. Readings mostly come a constant step apart at one level for
    // hours, so runs are few even for a year of one-second readings.
    std::vector<LevelRun> levelRuns;

    // Every reading of the window, kept or not.
    std::int64_t readingCount = 0;
    // Largest slot-1 distance among all readings of the window, zeros included;
    // nothing when the window holds no reading.
    std::optional<double> largestDistance;

    // Lines and readings of the window that may not be what they seem, for
    // the user to hear of beside the output.
    ReadingNotes notes;

    std::size_t size() const { return datelist.size(); }
};

// A flash distance in km, from the hundredths of a km the detector logs.
constexpr double kmOfHundredths(double hundredths)
{
    return hundredths / 100;
}

// The four flash distance columns in slot order. Throws when a column does
// not hold one value per reading (the series was read for the warnings).
std::array<const std::vector<double>*, 4> flashSlots(const ArchiveSeries& series);

// The four flash direction columns in slot order; throws as flashSlots does.
std::array<const std::vector<double>*, 4> directionSlots(const ArchiveSeries& series);

} // namespace kep

namespace kep {

// Copies the readings of the columns of `gathered` into the columns of
// `series`, each made at its exact size, and empties those of `gathered`,
// which keep their room for the next readings. Readings gathered one by one
// in columns kept from file to file and then copied out this way are
// copied, and their memory first touched, once; a column grown one reading
// at a time is copied at every doubling and once more to give back the room
// it grew into.
void copyColumnsExactly(ArchiveSeries& gathered, ArchiveSeries& series);

// Empties the columns of `series`, keeping their room.
void clearColumns(ArchiveSeries& series);

// The readings of consecutive parts, in order, as one series, with their
// notes. Column by column, each part's column is freed once copied, so that
// joining needs little more memory than the joined series itself.
ArchiveSeries joinSeries(std::vector<ArchiveSeries>& parts);

// Appends the readings of `part` after those of `series`, with its notes;
// a level run of `part` that continues the last of `series` (same level, same
// step) is joined to it. Costs the size of `part`, not of `series`.
void appendSeries(ArchiveSeries& series, const ArchiveSeries& part);

// The readings of `series`, read with every column, as ColumnSet::Both keeps
// them: the level runs, and of the kept readings those with a flash in a
// slot, with their flash columns. What the storm report and the safety log
// count, a fifth of a storm's readings when most are kept for a warning.
ArchiveSeries bothColumnSetsOf(const ArchiveSeries& series);

// Keeps the readings of `series` from `from` to `to`, both included, in their
// order, and cuts its level runs to them. `readingCount` becomes the readings
// of its level runs when it has any, else the readings it keeps: the readings
// that were not kept leave no other trace. `largestDistance` is worked out
// again for the flash columns.
void keepReadingsBetween(ArchiveSeries& series, Instant from, Instant to);

// The readings of `series` from `from` to `to`, both included, as
// keepReadingsBetween would leave them counted, without a copy.
std::int64_t readingsBetween(const ArchiveSeries& series, Instant from, Instant to);

} // namespace kep
