#pragma once
// The readings of one time window, as the charts and the detail file need them.

#include "instant.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace kep {

// Which fields of a data line are converted: the warnings chart needs the
// level and the flag, the flash chart and the detail file the four flash slots.
enum class ColumnSet { Warnings, Flashes };

// Readings of the window in reading order (files in selection order, lines in
// file order), neither sorted by time nor merged. One column per quantity;
// only the columns of the requested set are filled.
//
// Readings that show nothing (level 0 and flag 0 for the warnings; no flash
// in any slot for the flashes) are counted but not kept: a year of one-second
// readings would not fit in memory otherwise, and they change no chart and
// no detail row.
struct ArchiveSeries {
    std::vector<Instant> datelist;

    // Warning level (0 none, 1 caution, 2 warning, 3 alert) and flag code, truncated toward zero.
    std::vector<std::int64_t> warning_indi;
    std::vector<std::int64_t> warning_flag;

    // Flash slot 1-4 distance in hundredths of a kilometre (0: no flash) and direction, truncated toward zero.
    std::vector<double> distance, distance2, distance3, distance4;
    std::vector<std::int64_t> direction, direction2, direction3, direction4;

    // Every reading of the window, kept or not.
    std::int64_t readingCount = 0;
    // Largest slot-1 distance among all readings of the window, zeros included;
    // nothing when the window holds no reading.
    std::optional<double> largestDistance;

    std::size_t size() const { return datelist.size(); }
};

} // namespace kep

namespace kep {

// Makes room for `size` readings in the columns of `columns`.
void reserveSeries(ArchiveSeries& series, std::size_t size, ColumnSet columns);

// Appends the readings of `part`, which follow those of `series` in reading order.
void appendSeries(ArchiveSeries& series, const ArchiveSeries& part);

} // namespace kep
