// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of a window that runs to now, kept in memory file by file and
// extended by what the incremental reader brings.

#include "archive/archive_series.h"
#include "archive/incremental_reader.h"
#include "archive/instant.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace kep {

// The column sets a live view reads, in this order: the warnings chart needs
// the warning set, the flash chart, the map and the safety log both sets;
// the storm viewer's views, which show every column, all of them too.
inline const std::vector<ColumnSet> liveColumnSets{ColumnSet::Warnings, ColumnSet::Both};
inline const std::vector<ColumnSet> everyLiveColumnSet{ColumnSet::Warnings, ColumnSet::Both, ColumnSet::All};

// The readings of a stretch of time in the live column sets.
struct LiveSeries {
    ArchiveSeries warnings;
    ArchiveSeries both;
    ArchiveSeries all;  // read with everyLiveColumnSet only
};

// Which of them a caller takes: the charts and the safety log the first two,
// the storm viewer's views the last.
enum class LiveSets { WarningsAndBoth, All };

class LiveReadings {
public:
    // Takes what an IncrementalReader read with liveColumnSets or
    // everyLiveColumnSet gave (the same at every call): a file
    // read again from its start gives up what it gave before, and when the
    // round lists the files of the window, files not among them are dropped.
    // Returns whether any reading came or went.
    bool take(const ReadRound& round);

    // Drops the readings before `from`. Costs little while none is.
    void dropBefore(Instant from);

    // The readings kept from `from` to `to`, both included, files in reading
    // order and each file's in its order, as the record reader would give
    // them for that window; the other sets are left empty.
    LiveSeries between(Instant from, Instant to, LiveSets sets = LiveSets::WarningsAndBoth) const;

    std::size_t fileCount() const { return files_.size(); }

private:
    struct File {
        QString name;
        LiveSeries series;
        std::optional<Instant> earliest;  // of its readings
    };

    File& fileNamed(const QString& name);

    std::vector<File> files_;  // in reading order
};

} // namespace kep
