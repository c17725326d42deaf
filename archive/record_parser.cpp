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
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace kep {

namespace {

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

// Inline (a hint GCC follows here), as readingTimeOf: it runs for every data
// line. `text` is the field at `index`, nothing when the line has no such field.
inline double numberOf(std::optional<std::string_view> text, const RecordColumn& column, std::int64_t index,
                       std::int64_t line)
{
    if (!text)
        failField(line, column, index, std::nullopt);
    double value;
    if (!fieldNumber(*text, value))
        failField(line, column, index, text);
    return value;
}

// A warning column's value, truncated to a whole number: a single digit, as
// the detector logs a level or a flag, at once.
inline std::int32_t warningValue(const LineSplitter& fields, std::int64_t F1_loc, const RecordColumn& column,
                                 std::int64_t line)
{
    const std::int64_t index = F1_loc + column.offset;
    const bool present = index >= 0 && std::uint64_t(index) < fields.size();
    if (present) {
        const std::string_view text = fields[std::size_t(index)];
        if (text.size() == 1 && text[0] >= '0' && text[0] <= '9')
            return std::int32_t(text[0] - '0');
    }
    return truncateToInt32(
        numberOf(present ? std::optional(fields[std::size_t(index)]) : std::nullopt, column, index, line));
}

// The line from the first flash slot's distance (field `F1_loc`) on; nothing
// when the line ends before it. The line is split only up to the field
// before it: the slots' fields are split here, and only when they are not
// the usual fields of a reading without a flash.
std::optional<std::string_view> slotText(const LineSplitter& fields, std::int64_t F1_loc)
{
    if (F1_loc == 0)
        return fields.line();
    if (fields.fieldCount() <= F1_loc)
        return std::nullopt;
    const std::string_view before = fields[std::size_t(F1_loc - 1)];
    return fields.line().substr(std::size_t(before.data() + before.size() - fields.line().data()) + 1);
}

// The fields of the four slots, as many as the line has, up to the last one read.
using SlotFields = std::array<std::string_view, lastFlashOffset + 1>;

std::size_t splitSlots(std::string_view slotBytes, SlotFields& fields)
{
    std::size_t count = 0;
    for (;;) {
        const std::size_t comma = slotBytes.find(',');
        fields[count++] = slotBytes.substr(0, comma);
        if (comma == std::string_view::npos || count == fields.size())
            return count;
        slotBytes.remove_prefix(comma + 1);
    }
}

// The slots of a reading without a flash, as the detector logs them: every
// field of the four slots "0".
constexpr auto noFlashSlots = [] {
    std::array<char, 2 * (lastFlashOffset + 1) - 1> text{};
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = i % 2 == 0 ? '0' : ',';
    return text;
}();

inline bool withoutFlash(std::string_view slotBytes)
{
    constexpr std::size_t size = noFlashSlots.size();
    return slotBytes.size() >= size && std::memcmp(slotBytes.data(), noFlashSlots.data(), size) == 0
           && (slotBytes.size() == size || slotBytes[size] == ',');
}

// The flash columns' numbers, in their order, from the line's slots.
void flashNumbers(std::optional<std::string_view> slotBytes, std::int64_t F1_loc, std::int64_t line,
                  std::array<double, flashColumns.size()>& values)
{
    if (slotBytes && withoutFlash(*slotBytes)) {
        values.fill(0);
        return;
    }
    SlotFields slotFields;
    const std::size_t count = slotBytes ? splitSlots(*slotBytes, slotFields) : 0;
    for (std::size_t c = 0; c < flashColumns.size(); ++c) {
        const auto offset = std::size_t(flashColumns[c].offset);
        values[c] = numberOf(offset < count ? std::optional(slotFields[offset]) : std::nullopt, flashColumns[c],
                             F1_loc + flashColumns[c].offset, line);
    }
}

// The run of one reading at `level`, as LevelRun counts levels.
LevelRun runOfOne(Instant time, std::int32_t level)
{
    return {time, 1, 0, std::uint8_t(level >= 1 && level <= 3 ? level : 0)};
}

} // namespace

FileRecordParser::FileRecordParser(const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end,
                                   const RecordHeader& header, ArchiveSeries& gathered, std::int64_t linesBefore)
    : encoding_(encoding), columns_(columns), t_start_(t_start), t_end_(t_end), header_(header), gathered_(gathered),
      linesBefore_(linesBefore)
{
    fieldCounts_.headerFields = header.fieldCount;
    // A read that failed may have left readings in it.
    clearColumns(gathered_);
}

void FileRecordParser::read(std::string_view lines)
{
    const std::int64_t F1_loc = header_.F1_loc;
    const bool warnings = columns_ == ColumnSet::Warnings;
    const bool flashes = columns_ == ColumnSet::Flashes;
    const bool all = columns_ == ColumnSet::All;
    // Split up to the warning flag, or up to the field before the slots (flashNumbers).
    const std::int64_t lastField = std::max<std::int64_t>(1, F1_loc + (warnings ? warningColumns[1].offset : -1));
    ArchiveSeries& series = records_.series;
    ArchiveSeries& kept = gathered_;
    LineSplitter fields(lines, std::size_t(lastField), linesBefore_);
    while (fields.next()) {
        const std::string_view line = fields.line();
        if (!holdsDataMarker(line, fields))
            continue;
        const std::int64_t number = fields.number();
        const Instant time = readingTimeOf(fields, encoding_, lastDate_);
        // The requested sets, in the order of the fields: the storm report and the viewer ask for both.
        std::int32_t level = 0;
        std::int32_t flag = 0;
        if (!flashes) {
            level = warningValue(fields, F1_loc, warningColumns[0], number);
            flag = warningValue(fields, F1_loc, warningColumns[1], number);
        }
        std::array<double, flashColumns.size()> values{};
        if (!warnings)
            flashNumbers(slotText(fields, F1_loc), F1_loc, number, values);
        if (time < t_start_ || t_end_ < time)
            continue;
        ++series.readingCount;
        records_.windowRuns.add(time, number);
        if (fields.fieldCount() != header_.fieldCount)
            fieldCounts_.add(number, fields.fieldCount());
        const bool showsWarning = (level >= 1 && level <= 3) || flag != 0;
        if (warnings) {
            if (!showsWarning)
                continue;
            kept.datelist.push_back(time);
            kept.warning_indi.push_back(level);
            kept.warning_flag.push_back(flag);
        } else {
            series.largestDistance = std::max(series.largestDistance.value_or(values[0]), values[0]);
            if (!flashes) {
                // As appendLevelRun adds it, written out: that call is not inlined in this loop.
                const LevelRun reading = runOfOne(time, level);
                if (kept.levelRuns.empty() || !joinLevelRun(kept.levelRuns.back(), reading))
                    kept.levelRuns.push_back(reading);
            }
            const bool showsFlash = values[0] != 0 || values[2] != 0 || values[4] != 0 || values[6] != 0;
            if (!showsFlash && !(all && showsWarning))
                continue;
            if (all) {
                kept.warning_indi.push_back(level);
                kept.warning_flag.push_back(flag);
            }
            kept.datelist.push_back(time);
            kept.distance.push_back(values[0]);
            kept.direction.push_back(truncateToWhole(values[1]));
            kept.distance2.push_back(values[2]);
            kept.direction2.push_back(truncateToWhole(values[3]));
            kept.distance3.push_back(values[4]);
            kept.direction3.push_back(truncateToWhole(values[5]));
            kept.distance4.push_back(values[6]);
            kept.direction4.push_back(truncateToWhole(values[7]));
        }
    }
    linesBefore_ = fields.number();
    ascii_ = fields.ascii();
}

FileRecords FileRecordParser::finish()
{
    copyColumnsExactly(gathered_, records_.series);
    if (fieldCounts_.lines > 0)
        records_.series.notes.fieldCounts.push_back(std::move(fieldCounts_));
    records_.header = header_;
    return std::move(records_);
}

void noteUnended(std::string_view unended, FileRecords& records)
{
    records.unendedBytes = std::int64_t(unended.size());
    const std::size_t carriageReturn = unended.find('\r');
    records.unendedCarriageReturns = carriageReturn != std::string_view::npos && carriageReturn + 1 < unended.size();
}

void checkDecodes(std::string_view lines, const TextEncoding& encoding, bool ascii, std::int64_t linesBefore)
{
    const std::vector<std::int64_t> undecodable = undecodableLines(lines, encoding, ascii, 1);
    if (!undecodable.empty())
        fail(linesBefore + undecodable.front(), undecodableFault(encoding));
}

FileRecords parseFileRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                             Instant t_end, ArchiveSeries& gathered, const std::optional<FilePart>& part)
{
    // A line is a line once its line feed is written: the bytes after the
    // last one may be a line the detector is still writing, and are left out.
    const std::size_t lastFeed = bytes.rfind('\n');
    const std::string_view lines = lastFeed == std::string_view::npos ? std::string_view() : bytes.substr(0, lastFeed);
    // The text is checked after the readings are read, which finds on the
    // way whether it is plain ASCII (as it almost always is, and then needs
    // no check). A line that does not decode is still the fault reported
    // before any other, as if the text had been checked first.
    bool ascii = false;
    const std::int64_t linesBefore = part ? part->linesBefore : 0;
    FileRecords records;
    try {
        const std::optional<RecordHeader> header = part ? part->header : findHeader(lines);
        if (header) {
            FileRecordParser parser(encoding, columns, t_start, t_end, *header, gathered, linesBefore);
            parser.read(lines);
            ascii = parser.ascii();
            records = parser.finish();
        } else if (lines.find(dataMarker) != std::string_view::npos) {
            throw Failure("no header line (a line holding \",Flash1 Distance,\")");
        }
    } catch (const Failure&) {
        checkDecodes(lines, encoding, false, linesBefore);
        throw;
    }
    checkDecodes(lines, encoding, ascii, linesBefore);
    records.noBytes = bytes.empty();
    noteUnended(lastFeed == std::string_view::npos ? bytes : bytes.substr(lastFeed + 1), records);
    return records;
}

ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end)
{
    ArchiveSeries gathered;
    return parseFileRecords(bytes, encoding, columns, t_start, t_end, gathered).series;
}

} // namespace kep
