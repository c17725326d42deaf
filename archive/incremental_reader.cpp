// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/incremental_reader.h"

#include "file_records.h"
#include "growing_file.h"

#include "archive/failure.h"
#include "archive/reading_notes.h"
#include "archive/record_fields.h"
#include "archive/selection.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string>
#include <utility>

namespace kep {

namespace {

// The last complete line taken is read again at each call: when it is no
// longer there, the file was cut or written anew. Its date and time make it
// unlike any other line; of a longer line, its end is checked.
constexpr std::size_t longestCheck = 4096;

// Readings are returned however late they are.
constexpr Instant noEnd{std::numeric_limits<std::int64_t>::max()};

std::int64_t linesIn(std::string_view bytes)
{
    return std::int64_t(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The field count notes of one part of a file as one note.
FieldCountNote fieldCountsOf(const ArchiveSeries& series, const QString& file)
{
    const std::vector<FieldCountNote>& notes = series.notes.fieldCounts;
    FieldCountNote joined = notes.front();
    for (auto note = notes.begin() + 1; note != notes.end(); ++note) {
        joined.lines += note->lines;
        std::vector<std::int64_t> counts;
        std::ranges::set_union(joined.fieldCounts, note->fieldCounts, std::back_inserter(counts));
        joined.fieldCounts = std::move(counts);
    }
    joined.file = file;
    return joined;
}

// How the parts of one file are read.
struct PartReading {
    const std::vector<ColumnSet>& columnSets;
    const TextEncoding& encoding;
    Instant from;  // readings before it are left out
    const QString& name;
    ArchiveSeries& gathered;  // where the kept readings gather (FileRecordParser)
};

// As parsePart, for lines of which some are refused: those are left out, the first named in a note.
std::vector<ArchiveSeries> parseLineByLine(std::string_view complete, const FilePart& part, const PartReading& how,
                                           QStringList& notes)
{
    // A line that a set refuses is left out of every set, so that the sets keep the same readings.
    std::vector<ArchiveSeries> series(how.columnSets.size());
    std::int64_t leftOut = 0;
    QString firstReason;
    std::int64_t line = part.linesBefore;
    while (!complete.empty()) {
        // Every line of `complete` ends in a line feed.
        const std::size_t length = complete.find('\n') + 1;
        const std::string_view text = complete.substr(0, length);
        complete.remove_prefix(length);
        const FilePart linePart{part.header, line++};
        try {
            std::vector<ArchiveSeries> parsed;
            for (ColumnSet columns : how.columnSets)
                parsed.push_back(
                    parseFileRecords(text, how.encoding, columns, how.from, noEnd, how.gathered, linePart).series);
            for (std::size_t i = 0; i < parsed.size(); ++i)
                appendSeries(series[i], parsed[i]);
        } catch (const Failure& failure) {
            if (leftOut++ == 0)
                firstReason = QString::fromStdString(failure.inFile(how.name).what());
        }
    }
    notes.append(firstReason
                 + (leftOut == 1 ? QStringLiteral("; the line is left out")
                                 : QStringLiteral("; ") + QString::number(leftOut) + " lines of " + how.name
                                       + " are left out"));
    return series;
}

// The readings of the complete lines of a part of a file, in every column set.
std::vector<ArchiveSeries> parsePart(std::string_view complete, const FilePart& part, const PartReading& how,
                                     QStringList& notes)
{
    std::vector<ArchiveSeries> series;
    try {
        for (ColumnSet columns : how.columnSets)
            series.push_back(
                parseFileRecords(complete, how.encoding, columns, how.from, noEnd, how.gathered, part).series);
    } catch (const Failure&) {
        series = parseLineByLine(complete, part, how, notes);
    }
    if (!series.empty() && !series.front().notes.fieldCounts.empty()) {
        ReadingNotes fieldCounts;
        fieldCounts.fieldCounts.push_back(fieldCountsOf(series.front(), how.name));
        notes.append(noteSentences(fieldCounts));
    }
    for (ArchiveSeries& s : series)
        s.notes = {};
    return series;
}

} // namespace

struct IncrementalReader::FileState {
    std::optional<FileIdentity> identity;
    std::uint64_t offset = 0;  // after the last complete line taken
    std::string before;        // the last complete line before `offset`, as it was read
    std::optional<RecordHeader> header;
    std::int64_t linesBefore = 0;  // lines before `offset`
    std::optional<std::uint64_t> length;  // the file's bytes at the last read
};

IncrementalReader::IncrementalReader(QString folderPath, TextEncoding encoding, std::vector<ColumnSet> columnSets)
    : folderPath_(std::move(folderPath)), encoding_(std::move(encoding)), columnSets_(std::move(columnSets))
{
}

IncrementalReader::~IncrementalReader() = default;

ReadRound IncrementalReader::read(Instant from, Instant to)
{
    ReadRound round;
    QStringList selected;
    try {
        selected = selectFiles(scanCandidates(folderPath_), from, to);
    } catch (const Failure& failure) {
        round.notes.append(QString::fromStdString(failure.what()));
        return round;
    }
    std::erase_if(files_, [&selected](const auto& file) { return !selected.contains(file.first); });
    for (const QString& name : selected) {
        std::unique_ptr<FileState>& state = files_[name];
        if (!state)
            state = std::make_unique<FileState>();
        try {
            readFile(name, *state, from, round);
        } catch (const Failure& failure) {
            round.notes.append(QString::fromStdString(failure.what()));
        }
    }
    round.files = std::move(selected);
    return round;
}

std::optional<std::uint64_t> IncrementalReader::lengthRead(const QString& name) const
{
    const auto file = files_.find(name);
    return file == files_.end() ? std::nullopt : file->second->length;
}

void IncrementalReader::readFile(const QString& name, FileState& state, Instant from, ReadRound& round)
{
    GrowingFile file(folderPath_ + name);
    AppendedReadings appended{name, false, std::vector<ArchiveSeries>(columnSets_.size())};
    if (state.identity && *state.identity != file.identity()) {
        state = FileState();
        appended.fromStart = true;
    }
    state.identity = file.identity();

    const std::uint64_t checkedFrom = state.offset - state.before.size();
    std::string_view bytes = file.readFrom(checkedFrom, buffer_);
    round.bytesRead += bytes.size();
    if (bytes.substr(0, state.before.size()) != state.before) {
        state = FileState();
        state.identity = file.identity();
        appended.fromStart = true;
        bytes = file.readFrom(0, buffer_);
        round.bytesRead += bytes.size();
        state.length = bytes.size();
    } else {
        state.length = checkedFrom + bytes.size();
        bytes.remove_prefix(state.before.size());
    }
    // A line is whole once its line feed is written.
    const std::size_t lastFeed = bytes.rfind('\n');
    std::string_view complete = lastFeed == std::string_view::npos ? std::string_view() : bytes.substr(0, lastFeed + 1);
    if (!state.header)
        state.header = findHeader(complete);
    if (!state.header) {
        // A file is read from its start until its header is written: the header names the columns of every line.
        if (complete.find(dataMarker) != std::string_view::npos)
            round.notes.append(name + QStringLiteral(": no header line (a line holding \",Flash1 Distance,\") yet; "
                                                     "its readings wait for one"));
        complete = {};
    }
    if (!complete.empty()) {
        appended.series = parsePart(complete, FilePart{*state.header, state.linesBefore},
                                    PartReading{columnSets_, encoding_, from, name, gathered_}, round.notes);
        state.offset += complete.size();
        state.linesBefore += linesIn(complete);
        // The last line taken, 0 when it is the only one; checked at the next call.
        const std::size_t lastLine = complete.rfind('\n', complete.size() - 2) + 1;
        const std::size_t checkFrom = std::max(lastLine, complete.size() - std::min(complete.size(), longestCheck));
        state.before.assign(complete.substr(checkFrom));
    }
    const bool gave = std::ranges::any_of(appended.series, [](const ArchiveSeries& s) { return s.readingCount > 0; });
    if (gave || appended.fromStart)
        round.appended.push_back(std::move(appended));
}

} // namespace kep
