// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_parser.h"

#include "file_records.h"

#include "archive/failure.h"
#include "archive/line_splitter.h"
#include "archive/record_fields.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kep {

namespace {

// The largest offset of a column set: a line is split no further than that field.
template <std::size_t N>
constexpr std::int64_t lastOffset(const std::array<RecordColumn, N>& columns)
{
    std::int64_t last = columns[0].offset;
    for (const RecordColumn& column : columns)
        last = std::max(last, column.offset);
    return last;
}

[[noreturn]] void fail(std::int64_t line, const std::string& what)
{
    throw Failure("line " + std::to_string(line) + ": " + what);
}

// Ends the read at a data line without a reading time. Apart from
// readingTimeOf so that its usual path stays small.
[[noreturn]] void failTime(TimeFault fault, const LineSplitter& fields)
{
    fail(fields.number(), timeFaultText(fault, fields));
}

inline Instant readingTimeOf(const LineSplitter& fields, const TextEncoding& encoding, LastDate& last)
{
    Instant time;
    TimeFault fault{};
    if (!readingTime(fields, encoding, last, time, fault))
        failTime(fault, fields);
    return time;
}

// Ends the read at a requested field that is missing (no `badText`) or not a
// number. Apart from numberField so that its usual path stays small.
[[noreturn]] void failField(std::int64_t line, const RecordColumn& column, std::int64_t index,
                            std::optional<std::string_view> badText)
{
    fail(line, fieldFault(column, index, badText));
}

// Inline (a hint GCC follows here), as readingTimeOf: it runs for every requested field of every line.
inline double numberField(const LineSplitter& fields, std::int64_t F1_loc, const RecordColumn& column,
                          std::int64_t line)
{
    const std::int64_t index = F1_loc + column.offset;
    if (index < 0 || std::uint64_t(index) >= fields.size())
        failField(line, column, index, std::nullopt);
    const std::string_view text = fields[std::size_t(index)];
    double value;
    if (!fieldNumber(text, value))
        failField(line, column, index, text);
    return value;
}

// Adds a reading at `level` to the runs of its file, extending the last run
// when it continues that run's step at the same level.
void appendToRuns(std::vector<LevelRun>& runs, Instant time, std::int32_t level)
{
    const auto kind = std::uint8_t(level >= 1 && level <= 3 ? level : 0);
    if (!runs.empty() && runs.back().level == kind && runs.back().count < UINT32_MAX) {
        LevelRun& last = runs.back();
        const std::int64_t after = time.seconds - last.first.seconds;
        if (last.count == 1 && after > 0 && after <= UINT16_MAX) {
            last.step = std::uint16_t(after);
            last.count = 2;
            return;
        }
        if (last.count > 1 && after == std::int64_t(last.count) * last.step) {
            ++last.count;
            return;
        }
    }
    runs.push_back({time, 1, 0, kind});
}

// Ends the read at the first line that does not decode; `ascii`: every byte
// is below 0x80; `linesBefore`: lines of the file before `bytes`.
void checkDecodes(std::string_view bytes, const TextEncoding& encoding, bool ascii, std::int64_t linesBefore)
{
    const std::vector<std::int64_t> lines = undecodableLines(bytes, encoding, ascii, 1);
    if (!lines.empty())
        fail(linesBefore + lines.front(), undecodableFault(encoding));
}

// The readings of parseRecords, leaving the check of the text to it; `ascii`
// tells whether every byte of the file is below 0x80.
FileRecords readingsOf(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                       Instant t_end, const std::optional<FilePart>& part, bool& ascii)
{
    const std::optional<RecordHeader> header = part ? part->header : findHeader(bytes);
    if (!header)
        throw Failure("no header line (a line holding \",Flash1 Distance,\")");
    const std::int64_t F1_loc = header->F1_loc;

    const bool warnings = columns == ColumnSet::Warnings;
    const bool flashes = columns == ColumnSet::Flashes;
    const bool all = columns == ColumnSet::All;
    const std::int64_t lastField
        = std::max<std::int64_t>(1, F1_loc + (warnings ? lastOffset(warningColumns) : lastOffset(flashColumns)));
    FileRecords records;
    ArchiveSeries& series = records.series;
    // The kept readings' columns, kept by this thread from file to file
    // (see copyColumnsExactly); emptied first, as a failed read leaves them full.
    thread_local ArchiveSeries gathered;
    clearColumns(gathered);
    FieldCountNote fieldCounts;
    fieldCounts.headerFields = header->fieldCount;
    LastDate lastDate;
    LineSplitter fields(bytes, std::size_t(lastField), part ? part->linesBefore : 0);
    while (fields.next()) {
        const std::string_view line = fields.line();
        if (!holdsDataMarker(line, fields))
            continue;
        const std::int64_t number = fields.number();
        const Instant time = readingTimeOf(fields, encoding, lastDate);
        // The requested sets, in the order of the fields: the storm report and the viewer ask for both.
        std::int32_t level = 0;
        std::int32_t flag = 0;
        if (!flashes) {
            level = truncateToInt32(numberField(fields, F1_loc, warningColumns[0], number));
            flag = truncateToInt32(numberField(fields, F1_loc, warningColumns[1], number));
        }
        std::array<double, flashColumns.size()> values{};
        if (!warnings)
            for (std::size_t c = 0; c < flashColumns.size(); ++c)
                values[c] = numberField(fields, F1_loc, flashColumns[c], number);
        if (time < t_start || t_end < time)
            continue;
        ++series.readingCount;
        records.windowRuns.add(time, number);
        if (fields.fieldCount() != header->fieldCount)
            fieldCounts.add(number, fields.fieldCount());
        const bool showsWarning = (level >= 1 && level <= 3) || flag != 0;
        if (warnings) {
            if (!showsWarning)
                continue;
            gathered.datelist.push_back(time);
            gathered.warning_indi.push_back(level);
            gathered.warning_flag.push_back(flag);
        } else {
            series.largestDistance = std::max(series.largestDistance.value_or(values[0]), values[0]);
            if (!flashes)
                appendToRuns(gathered.levelRuns, time, level);
            const bool showsFlash = values[0] != 0 || values[2] != 0 || values[4] != 0 || values[6] != 0;
            if (!showsFlash && !(all && showsWarning))
                continue;
            if (all) {
                gathered.warning_indi.push_back(level);
                gathered.warning_flag.push_back(flag);
            }
            gathered.datelist.push_back(time);
            gathered.distance.push_back(values[0]);
            gathered.direction.push_back(truncateToWhole(values[1]));
            gathered.distance2.push_back(values[2]);
            gathered.direction2.push_back(truncateToWhole(values[3]));
            gathered.distance3.push_back(values[4]);
            gathered.direction3.push_back(truncateToWhole(values[5]));
            gathered.distance4.push_back(values[6]);
            gathered.direction4.push_back(truncateToWhole(values[7]));
        }
    }
    copyColumnsExactly(gathered, series);
    ascii = fields.ascii();
    if (fieldCounts.lines > 0)
        series.notes.fieldCounts.push_back(std::move(fieldCounts));
    return records;
}

} // namespace

FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end, const std::optional<FilePart>& part)
{
    // The text is checked after the readings are read, which finds on the
    // way whether it is plain ASCII (as it almost always is, and then needs
    // no check). A line that does not decode is still the fault reported
    // before any other, as if the text had been checked first.
    bool ascii = false;
    const std::int64_t linesBefore = part ? part->linesBefore : 0;
    FileRecords records;
    try {
        records = readingsOf(bytes, encoding, columns, t_start, t_end, part, ascii);
    } catch (const Failure&) {
        checkDecodes(bytes, encoding, false, linesBefore);
        throw;
    }
    checkDecodes(bytes, encoding, ascii, linesBefore);
    return records;
}

ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end)
{
    return parseFileRecords(bytes, encoding, columns, t_start, t_end).series;
}

} // namespace kep
