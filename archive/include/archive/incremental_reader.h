// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading an archive folder while the detector writes it: each call reads
// only what was appended to the day files since the call before.

#include "archive_series.h"
#include "file_bytes.h"
#include "instant.h"
#include "text_encoding.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kep {

// What one file gave in one call.
struct AppendedReadings {
    QString file;  // its name in the folder
    // The file was read again from its start (it got shorter, its bytes
    // before the place read up to changed, or another file took its name):
    // what it gave before no longer stands.
    bool fromStart = false;
    // Its new readings, one series per column set asked for, in that order.
    std::vector<ArchiveSeries> series;
};

struct ReadRound {
    // The files of the window, in reading order (archive/selection.h);
    // nothing when the folder could not be listed, which leaves every file
    // as it was.
    std::optional<QStringList> files;
    // The files that gave new readings or were read again from their start, in reading order.
    std::vector<AppendedReadings> appended;
    // One sentence each: a folder or a file that could not be read (tried
    // again at the next call), lines left out because the reader refuses them,
    // lines that may be misread.
    QStringList notes;
    std::uint64_t bytesRead = 0;  // every byte read from the files, the check of the place read up to included
};

// Remembers, for each file of the window, which file its name led to, its
// header and the place after its last complete line, and at each call reads
// from there to the end: the cost of a call is that of the bytes appended
// (and of listing the folder). Lines are read by the record reader's rules
// (archive/record_parser.h); a line is taken once it ends in a line feed, so
// a line being written is left for a later call. Nothing is ever taken as
// finished: a file may grow, shrink or be replaced at any time. Knows nothing
// of clocks or timers: the caller calls it when it wants the news.
class IncrementalReader {
public:
    // `folderPath` is the archive folder text with "/" appended.
    IncrementalReader(QString folderPath, TextEncoding encoding, std::vector<ColumnSet> columnSets);
    ~IncrementalReader();
    IncrementalReader(const IncrementalReader&) = delete;
    IncrementalReader& operator=(const IncrementalReader&) = delete;

    // Lists the folder, selects the files of the window `from` to `to` by
    // their names (a new day file joins as soon as its day is in the window;
    // a file that leaves the window is forgotten) and reads what each
    // gained. Returns the readings at or after `from`, also those after `to`
    // (the detector's clock may run ahead). `from` must not go back from one
    // call to the next: readings before an earlier `from` are not read again.
    ReadRound read(Instant from, Instant to);

    // The bytes the file `name` held when it was last read, its line being
    // written included; nothing for a file not read (yet) or forgotten.
    std::optional<std::uint64_t> lengthRead(const QString& name) const;

private:
    struct FileState;
    void readFile(const QString& name, FileState& state, Instant from, ReadRound& round);

    QString folderPath_;
    TextEncoding encoding_;
    std::vector<ColumnSet> columnSets_;
    std::map<QString, std::unique_ptr<FileState>> files_;  // by name
    FileBuffer buffer_;
    ArchiveSeries gathered_;  // where a part's kept readings gather
};

} // namespace kep
