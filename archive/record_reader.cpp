// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_reader.h"

#include "file_records.h"

#include "archive/failure.h"
#include "archive/file_bytes.h"
#include "archive/file_workers.h"
#include "archive/record_fields.h"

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

// The readings of the file at `path`, a piece at a time; nothing when the
// file is not the usual one, whose first piece holds its header line and
// whose every line reads and decodes. Such a file is read whole instead,
// which finds its fault and names it as it always has.
std::optional<FileRecords> readInPieces(const QString& path, FileBuffer& buffer, const TextEncoding& encoding,
                                        ColumnSet columns, Instant t_start, Instant t_end)
{
    FilePieces pieces(path, buffer, pieceSize);
    std::optional<std::string_view> piece = pieces.next();
    const std::optional<RecordHeader> header = findHeader(*piece);
    if (!header)
        return std::nullopt;
    FileRecordParser parser(encoding, columns, t_start, t_end, *header);
    try {
        for (; piece; piece = pieces.next()) {
            parser.read(*piece);
            // Pieces end at line feeds, so a piece decodes as its lines do.
            if (!undecodableLines(*piece, encoding, parser.ascii(), 1).empty())
                return std::nullopt;
        }
    } catch (const Failure&) {
        return std::nullopt;
    }
    return parser.finish();
}

FileRecords readOneFile(const QString& folderPath, const QString& name, FileBuffer& buffer,
                        const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end)
{
    try {
        std::optional<FileRecords> records = readInPieces(folderPath + name, buffer, encoding, columns, t_start, t_end);
        if (!records)
            records = parseFileRecords(readFileBytes(folderPath + name, buffer), encoding, columns, t_start, t_end);
        for (FieldCountNote& note : records->series.notes.fieldCounts)
            note.file = name;
        return std::move(*records);
    } catch (const Failure& failure) {
        throw failure.inFile(name);
    }
}

// For every pair of files, the window's readings of the later one whose
// seconds the earlier one holds too.
std::vector<RepeatNote> repeatsAcrossFiles(const QStringList& files, const std::vector<ReadingRuns>& runs)
{
    std::vector<RepeatNote> repeats;
    for (std::size_t later = 1; later < runs.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            RepeatNote note;
            note.earlierFile = files[qsizetype(earlier)];
            note.laterFile = files[qsizetype(later)];
            for (const CommonRun& common : commonReadings(runs[earlier], runs[later])) {
                if (note.readings == 0 || common.inB.first < note.first) {
                    note.first = common.inB.first;
                    note.firstLine = common.inB.firstLine;
                }
                note.readings += common.inB.count;
            }
            if (note.readings > 0)
                repeats.push_back(std::move(note));
        }
    }
    return repeats;
}

} // namespace

namespace {

// readArchive with or without a watch; nothing when the watch cancelled.
std::optional<ArchiveSeries> readFiles(const QString& folderPath, const QStringList& files,
                                       const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                                       Instant t_end, ReadWatch* watch)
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
    forEachFileOnEveryCore(count, [&](std::size_t i, FileBuffer& buffer) {
        if (watch && (stopped || watch->cancelled())) {
            stopped = true;
            return;
        }
        FileRecords records = readOneFile(folderPath, files[qsizetype(i)], buffer, encoding, columns, t_start, t_end);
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
    std::vector<RepeatNote> repeats = repeatsAcrossFiles(files, runs);
    ArchiveSeries series = joinSeries(parts);
    series.notes.repeats = std::move(repeats);
    return series;
}

} // namespace

ArchiveSeries readArchive(const QString& folderPath, const QStringList& files, const TextEncoding& encoding,
                          ColumnSet columns, Instant t_start, Instant t_end)
{
    return *readFiles(folderPath, files, encoding, columns, t_start, t_end, nullptr);
}

std::optional<ArchiveSeries> readArchive(const QString& folderPath, const QStringList& files,
                                         const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                                         Instant t_end, ReadWatch& watch)
{
    return readFiles(folderPath, files, encoding, columns, t_start, t_end, &watch);
}

} // namespace kep
