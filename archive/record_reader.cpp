// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_reader.h"

#include "file_records.h"
#include "reading_repeats.h"

#include "archive/failure.h"
#include "archive/file_bytes.h"
#include "archive/file_workers.h"
#include "archive/record_fields.h"
#include "archive/selection.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kep {

namespace {

// A file is read a piece at a time, each piece read as soon as it is in
// memory, while its bytes are still in the processor's cache: a day file
// is a dozen pieces.
constexpr std::size_t pieceSize = std::size_t(1) << 20;

std::int64_t linesIn(std::string_view piece)
{
    return std::int64_t(std::count(piece.begin(), piece.end(), '\n')) + 1;
}

// The readings of the file at `path`, a piece at a time; nothing when its
// first piece holds no header line, as a file without one or with its header
// further on holds it: such a file is read whole instead. A fault is named
// as the file read whole names it: a line that does not decode before any
// other, wherever it stands, so the pieces after a fault are still looked
// at for that.
std::optional<FileRecords> readInPieces(const QString& path, ReadingRoom& room, const TextEncoding& encoding,
                                        ColumnSet columns, Instant t_start, Instant t_end)
{
    FilePieces pieces(path, room.bytes, pieceSize);
    std::optional<std::string_view> piece = pieces.next();
    const std::optional<RecordHeader> header = piece ? findHeader(*piece) : std::nullopt;
    if (!header)
        return std::nullopt;
    FileRecordParser parser(encoding, columns, t_start, t_end, *header, room.gathered);
    std::optional<Failure> fault;
    std::int64_t linesBefore = 0;
    for (; piece; piece = pieces.next()) {
        bool read = false;
        if (!fault) {
            try {
                parser.read(*piece);
                read = true;
            } catch (const Failure& failure) {
                fault = failure;
            }
        }
        // Pieces end at line feeds, so a piece decodes as its lines do.
        checkDecodes(*piece, encoding, read && parser.ascii(), linesBefore);
        linesBefore = read ? parser.linesRead() : linesBefore + linesIn(*piece);
    }
    if (fault)
        throw *fault;
    FileRecords records = parser.finish();
    noteUnended(pieces.unended(), records);
    return records;
}

// The notes of one file, read as `name`, that its records tell of. The
// bytes after its last line feed are told of when they are more than a line
// being written could be, or when the file is no longer written at `now`
// (nothing: no file is taken as being written).
void noteFile(const QString& name, const TextEncoding& encoding, ColumnSet columns, std::optional<Instant> now,
              FileRecords& records)
{
    ReadingNotes& notes = records.series.notes;
    for (FieldCountNote& note : notes.fieldCounts)
        note.file = name;
    if (!records.header) {
        notes.emptyFiles.push_back({name, records.noBytes});
    } else {
        HeadingNote headings{name, {}};
        for (const OtherHeading& other : records.header->otherHeadings) {
            // Only the fields the set reads: the warnings set reads no flash field, the flashes set no warning field.
            const bool read
                = isWarningColumn(other.column) ? columns != ColumnSet::Flashes : columns != ColumnSet::Warnings;
            if (read)
                headings.fields.append(encoding.decodeLenient(otherHeadingText(other)));
        }
        if (!headings.fields.isEmpty())
            notes.headings.push_back(std::move(headings));
    }
    const bool beingWritten = now && mayBeWritten(name, *now);
    if (records.unendedBytes > 0 && (!beingWritten || std::size_t(records.unendedBytes) > longestRecordLine))
        notes.unended.push_back({name, records.unendedBytes, records.unendedCarriageReturns});
}

FileRecords readOneFile(const QString& folderPath, const QString& name, ReadingRoom& room,
                        const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end,
                        std::optional<Instant> now)
{
    try {
        std::optional<FileRecords> records = readInPieces(folderPath + name, room, encoding, columns, t_start, t_end);
        if (!records)
            records = parseFileRecords(readFileBytes(folderPath + name, room.bytes), encoding, columns, t_start,
                                       t_end, room.gathered);
        noteFile(name, encoding, columns, now, *records);
        return std::move(*records);
    } catch (const Failure& failure) {
        throw failure.inFile(name);
    }
}

// readArchive with or without a watch; nothing when the watch cancelled.
std::optional<ArchiveSeries> readFiles(const QString& folderPath, const QStringList& files,
                                       const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                                       Instant t_end, std::optional<Instant> now, ReadWatch* watch)
{
    // Files are parsed on every core, each into its own part; the parts are
    // then joined in selection order. The parts keep only what the charts
    // need, and the times of their readings as a few runs each.
    const std::size_t count = std::size_t(files.size());
    std::vector<ArchiveSeries> parts(count);
    std::vector<ReadingRuns> runs(count);
    std::mutex told;
    std::size_t done = 0;
    std::atomic<bool> stopped{false};
    forEachOnEveryCore<ReadingRoom>(count, [&](std::size_t i, ReadingRoom& room) {
        if (watch && (stopped || watch->cancelled())) {
            stopped = true;
            return;
        }
        FileRecords records
            = readOneFile(folderPath, files[qsizetype(i)], room, encoding, columns, t_start, t_end, now);
        parts[i] = std::move(records.series);
        runs[i] = std::move(records.windowRuns);
        if (watch) {
            const std::lock_guard lock(told);
            watch->filesRead(++done, count);
        }
    });
    // A cancel while the last files were read cancels too.
    if (stopped || (watch && watch->cancelled()))
        return std::nullopt;
    ReadingNotes repeats;
    addRepeats(files, runs, repeats);
    ArchiveSeries series = joinSeries(parts);
    series.notes.repeatsInFiles = std::move(repeats.repeatsInFiles);
    series.notes.repeats = std::move(repeats.repeats);
    return series;
}

} // namespace

ArchiveSeries readArchive(const QString& folderPath, const QStringList& files, const TextEncoding& encoding,
                          ColumnSet columns, Instant t_start, Instant t_end, std::optional<Instant> now)
{
    return *readFiles(folderPath, files, encoding, columns, t_start, t_end, now, nullptr);
}

std::optional<ArchiveSeries> readArchive(const QString& folderPath, const QStringList& files,
                                         const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                                         Instant t_end, ReadWatch& watch, std::optional<Instant> now)
{
    return readFiles(folderPath, files, encoding, columns, t_start, t_end, now, &watch);
}

} // namespace kep
