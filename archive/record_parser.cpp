// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_parser.h"

#include "byte_marks.h"
#include "archive/failure.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace kep {

namespace {

constexpr std::string_view headerMarker = ",Flash1 Distance,";
constexpr std::string_view headerField = "Flash1 Distance";
constexpr std::string_view dataMarker = ",DATA:,";
constexpr std::string_view dataField = "DATA:";

// Fields of a data line relative to the header's "Flash1 Distance" column.
struct Column {
    std::int64_t offset;
    const char* name;
};
// Level, then flag.
constexpr std::array<Column, 2> warningColumns{{{-6, "warning level"}, {-5, "warning flag"}}};
// Distance, then direction, of slots 1 to 4.
constexpr std::array<Column, 8> flashColumns{{{0, "flash 1 distance"},
                                              {1, "flash 1 direction"},
                                              {5, "flash 2 distance"},
                                              {6, "flash 2 direction"},
                                              {10, "flash 3 distance"},
                                              {11, "flash 3 direction"},
                                              {15, "flash 4 distance"},
                                              {16, "flash 4 direction"}}};

// The largest offset of a column set: a line is split no further than that field.
template <std::size_t N>
constexpr std::int64_t lastOffset(const std::array<Column, N>& columns)
{
    std::int64_t last = columns[0].offset;
    for (const Column& column : columns)
        last = std::max(last, column.offset);
    return last;
}

class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : rest_(bytes) {}

    // The next line without its line feed; false after the last one.
    bool next(std::string_view& line)
    {
        if (done_)
            return false;
        ++number_;
        const void* feed = std::memchr(rest_.data(), '\n', rest_.size());
        if (!feed) {
            line = rest_;
            done_ = true;
            return true;
        }
        const auto length = std::size_t(static_cast<const char*>(feed) - rest_.data());
        line = rest_.substr(0, length);
        rest_.remove_prefix(length + 1);
        return true;
    }

    std::int64_t number() const { return number_; }

private:
    std::string_view rest_;
    std::int64_t number_ = 0;
    bool done_ = false;
};

std::string quoted(std::string_view text)
{
    constexpr std::size_t shown = 40;
    std::string out = "\"";
    out += text.substr(0, shown);
    if (text.size() > shown)
        out += "...";
    out += '"';
    return out;
}

[[noreturn]] void fail(std::int64_t line, const std::string& what)
{
    throw Failure("line " + std::to_string(line) + ": " + what);
}

// Index of the first field that is exactly "Flash1 Distance" in a header line.
// Counted in 64 bits: a header line of a file past 2 GiB may hold more commas.
std::int64_t flash1Location(std::string_view header)
{
    if (header.substr(0, headerField.size() + 1) == std::string(headerField) + ",")
        return 0;
    const std::size_t at = header.find(headerMarker);
    std::int64_t commas = 0;
    for (std::size_t i = 0; i < at; ++i)
        commas += header[i] == ',';
    return commas + 1;
}

// The lines of a file one after the other, each split at its commas up to
// field `last`. Each line is walked once, a block at a time, for its commas
// and its line feed, and every byte walked is kept in mind for whether the
// file is plain ASCII: the bytes are gone over once, not three times.
class LineSplitter {
public:
    LineSplitter(std::string_view bytes, std::size_t last) : rest_(bytes), ends_(last + 1) {}

    // Splits the next line; false after the last one. Lines end at line
    // feeds; after the last feed, the rest of the bytes is a line too.
    bool next()
    {
        if (done_)
            return false;
        ++number_;
        const std::size_t length = walk();
        line_ = rest_.substr(0, length);
        if (length == rest_.size())
            done_ = true;
        else
            rest_.remove_prefix(length + 1);
        if (count_ < ends_.size())
            ends_[count_++] = length; // the line's end closes its last field
        return true;
    }

    std::string_view line() const { return line_; }
    std::int64_t number() const { return number_; }
    // Whether every byte of the lines split so far is below 0x80.
    bool ascii() const { return high_ == 0; }

    // The fields of the line.
    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1] + 1;
        return {line_.data() + begin, ends_[index] - begin};
    }

private:
    // Notes the commas of the next line in `ends_` (those past its room are
    // dropped) and gives the line's length. Locals only in the loops: a member
    // could be changed by a store into `ends_` as far as the compiler knows,
    // and would be stored and read again for every comma.
    std::size_t walk()
    {
        const char* const bytes = rest_.data();
        const std::size_t size = rest_.size();
        std::size_t* const ends = ends_.data();
        const std::size_t room = ends_.size();
        std::size_t count = 0;
        std::uint32_t high = high_;
        // A block at a time: this runs over every byte of every file.
        std::size_t i = 0;
        for (; i + markedBlock <= size; i += markedBlock) {
            const ByteMarks marks = marksOf(bytes + i);
            high |= marks.high;
            std::uint32_t commas = marks.commas;
            if (marks.feeds != 0)
                commas &= (marks.feeds & -marks.feeds) - 1; // those after the feed are the next line's
            for (; commas != 0 && count < room; commas &= commas - 1)
                ends[count++] = i + std::size_t(std::countr_zero(commas));
            if (marks.feeds != 0) {
                count_ = count;
                high_ = high;
                return i + std::size_t(std::countr_zero(marks.feeds));
            }
        }
        for (; i < size && bytes[i] != '\n'; ++i) {
            high |= static_cast<unsigned char>(bytes[i]) >> 7;
            if (bytes[i] == ',' && count < room)
                ends[count++] = i;
        }
        count_ = count;
        high_ = high;
        return i;
    }

    std::string_view rest_;
    std::string_view line_;
    std::int64_t number_ = 0;
    bool done_ = false;
    std::vector<std::size_t> ends_; // the position of the comma (or line end) after each field
    std::size_t count_ = 0;
    std::uint32_t high_ = 0; // the marks of bytes at 0x80 or above walked, or-ed together
};

// Whether `line`, split into `fields`, holds ",DATA:," anywhere. A marker
// that starts at a comma the split found is a field "DATA:" followed by
// another comma, as on every usual data line; only the rest of the line after
// the split fields is searched as text.
bool holdsDataMarker(std::string_view line, const LineSplitter& fields)
{
    const char* const lineEnd = line.data() + line.size();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        // Every field ends at a comma or at the line's end.
        if (field == dataField && field.data() + field.size() != lineEnd)
            return true;
    }
    const std::string_view last = fields[fields.size() - 1];
    return line.substr(std::size_t(last.data() + last.size() - line.data())).find(dataMarker) != std::string_view::npos;
}

// Day, month and year of a date field, or hour, minute and second of a time
// field. Filled through a reference: an optional array returned from a
// function that is not inlined costs more than reading the digits.
using Groups = std::array<int, 3>;

// The three two-character groups at characters 1-2, 4-5 and 7-8 of `text`,
// each a whole number with optional blanks and sign ("5 ", "+5"); characters
// 3 and 6 separate them and are not looked at. False when a group is no number.
bool groupsOf(std::string_view text, Groups& groups)
{
    for (std::size_t g = 0; g < 3; ++g) {
        const auto value = parseInteger(text.substr(std::min(text.size(), g * 3), 2));
        if (!value)
            return false;
        groups[g] = int(*value);
    }
    return true;
}

bool isAscii(char32_t c)
{
    return c < 0x80;
}

// The groups of the usual "10:15:30": two ASCII digits each and ASCII
// separators (a separator of several bytes would move the positions). False
// for any other text, which the general rule then reads.
bool twoDigitGroups(std::string_view field, Groups& groups)
{
    if (field.size() < 8 || !isAscii(static_cast<unsigned char>(field[2]))
        || !isAscii(static_cast<unsigned char>(field[5])))
        return false;
    for (std::size_t g = 0; g < 3; ++g) {
        const unsigned tens = unsigned(static_cast<unsigned char>(field[g * 3])) - '0';
        const unsigned units = unsigned(static_cast<unsigned char>(field[g * 3 + 1])) - '0';
        if (tens > 9 || units > 9)
            return false;
        groups[g] = int(tens * 10 + units);
    }
    return true;
}

bool threeGroups(std::string_view field, const TextEncoding& encoding, Groups& groups)
{
    if (twoDigitGroups(field, groups))
        return true;
    const std::string_view head = field.substr(0, 8);
    // In every encoding we decode with, ASCII bytes before any other byte are
    // single characters, so character positions are byte positions.
    if (std::all_of(head.begin(), head.end(), [](char c) { return isAscii(static_cast<unsigned char>(c)); }))
        return groupsOf(head, groups);
    const auto characters = encoding.decode(field);
    if (!characters)
        return false;
    // Other characters are never digits, blanks or signs: one stand-in byte each keeps the positions.
    std::string stand;
    for (char32_t c : std::u32string_view(*characters).substr(0, 8))
        stand += isAscii(c) ? char(c) : '\x7f';
    return groupsOf(stand, groups);
}

// The midnight of the last valid date field read: every line of a day file
// repeats the same date, which need not be read again when its bytes are equal.
struct LastDate {
    std::string field;
    std::optional<Instant> midnight;
};

Instant readingTime(const LineSplitter& fields, std::int64_t line, const TextEncoding& encoding, LastDate& last)
{
    if (fields.size() < 2)
        fail(line, "the time field is missing");
    // Nothing when the date groups are numbers but no date; that fails below, after the time's own check.
    std::optional<Instant> midnight;
    if (last.midnight && fields[0] == last.field) {
        midnight = last.midnight;
    } else {
        Groups date;
        if (!threeGroups(fields[0], encoding, date))
            fail(line, "the date " + quoted(fields[0]) + " is not DD/MM/YY");
        const auto& [day, month, year] = date;
        midnight = instantOf({2000 + year, month, day, 0, 0, 0});
        if (midnight)
            last = {std::string(fields[0]), midnight};
    }
    Groups time;
    if (!threeGroups(fields[1], encoding, time))
        fail(line, "the time " + quoted(fields[1]) + " is not HH:MM:SS");
    const auto& [hour, minute, second] = time;
    const auto sinceMidnight = secondOfDay(hour, minute, second);
    if (!midnight || !sinceMidnight)
        fail(line, "the date and time " + quoted(fields[0]) + " " + quoted(fields[1]) + " do not exist");
    return Instant{midnight->seconds + *sinceMidnight};
}

// Ends the read at a requested field that is missing (no `badText`) or not a
// number. Apart from numberField so that its usual path stays small.
[[noreturn]] void failField(std::int64_t line, const char* name, std::int64_t index,
                            std::optional<std::string_view> badText)
{
    // Fields are counted from 1 in messages.
    const std::string field = std::string("the ") + name + " (field " + std::to_string(index + 1) + ")";
    fail(line, badText ? field + " is not a number: " + quoted(*badText) : field + " is missing");
}

// Inline (a hint GCC follows here): it runs for every requested field of every line.
inline double numberField(const LineSplitter& fields, std::int64_t index, const char* name, std::int64_t line)
{
    if (index < 0 || std::uint64_t(index) >= fields.size())
        failField(line, name, index, std::nullopt);
    const std::string_view text = fields[std::size_t(index)];
    if (const auto whole = parsePlainWhole(text))
        return double(*whole);
    const auto value = parseReal(text);
    if (!value)
        failField(line, name, index, text);
    return *value;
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

void checkDecodes(std::string_view bytes, const TextEncoding& encoding)
{
    if (encoding.isUtf8() && encoding.canDecode(bytes))
        return; // UTF-8 never spans a line feed, so the whole file decoding means every line does
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.next(line))
        if (!encoding.canDecode(line))
            fail(lines.number(), "the text is not valid " + encoding.name());
}

// The readings of parseRecords, leaving the check of the text to it; `ascii`
// tells whether every byte of the file is below 0x80.
ArchiveSeries readingsOf(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                         Instant t_end, bool& ascii)
{
    std::optional<std::int64_t> F1_loc;
    {
        LineCursor lines(bytes);
        std::string_view line;
        while (!F1_loc && lines.next(line))
            if (line.find(headerMarker) != std::string_view::npos)
                F1_loc = flash1Location(line);
    }
    if (!F1_loc)
        throw Failure("no header line (a line holding \",Flash1 Distance,\")");

    const bool warnings = columns == ColumnSet::Warnings;
    const bool flashes = columns == ColumnSet::Flashes;
    const std::int64_t lastField
        = std::max<std::int64_t>(1, *F1_loc + (warnings ? lastOffset(warningColumns) : lastOffset(flashColumns)));
    ArchiveSeries series;
    LastDate lastDate;
    LineSplitter fields(bytes, std::size_t(lastField));
    while (fields.next()) {
        const std::string_view line = fields.line();
        if (!holdsDataMarker(line, fields))
            continue;
        const std::int64_t number = fields.number();
        const Instant time = readingTime(fields, number, encoding, lastDate);
        // The requested sets, in the order of the fields: the storm report asks for both.
        std::int32_t level = 0;
        std::int32_t flag = 0;
        if (!flashes) {
            const auto [levelAt, levelName] = warningColumns[0];
            const auto [flagAt, flagName] = warningColumns[1];
            level = truncateToInt32(numberField(fields, *F1_loc + levelAt, levelName, number));
            flag = truncateToInt32(numberField(fields, *F1_loc + flagAt, flagName, number));
        }
        std::array<double, flashColumns.size()> values{};
        if (!warnings)
            for (std::size_t c = 0; c < flashColumns.size(); ++c)
                values[c] = numberField(fields, *F1_loc + flashColumns[c].offset, flashColumns[c].name, number);
        if (time < t_start || t_end < time)
            continue;
        ++series.readingCount;
        if (warnings) {
            if ((level < 1 || level > 3) && flag == 0)
                continue;
            series.datelist.push_back(time);
            series.warning_indi.push_back(level);
            series.warning_flag.push_back(flag);
        } else {
            series.largestDistance = std::max(series.largestDistance.value_or(values[0]), values[0]);
            if (!flashes)
                appendToRuns(series.levelRuns, time, level);
            if (values[0] == 0 && values[2] == 0 && values[4] == 0 && values[6] == 0)
                continue;
            series.datelist.push_back(time);
            series.distance.push_back(values[0]);
            series.direction.push_back(truncateToWhole(values[1]));
            series.distance2.push_back(values[2]);
            series.direction2.push_back(truncateToWhole(values[3]));
            series.distance3.push_back(values[4]);
            series.direction3.push_back(truncateToWhole(values[5]));
            series.distance4.push_back(values[6]);
            series.direction4.push_back(truncateToWhole(values[7]));
        }
    }
    ascii = fields.ascii();
    return series;
}

} // namespace

ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end)
{
    // The text is checked after the readings are read, which finds on the
    // way whether it is plain ASCII (as it almost always is, and then needs
    // no check). A line that does not decode is still the fault reported
    // before any other, as if the text had been checked first.
    bool ascii = false;
    ArchiveSeries series;
    try {
        series = readingsOf(bytes, encoding, columns, t_start, t_end, ascii);
    } catch (const Failure&) {
        checkDecodes(bytes, encoding);
        throw;
    }
    if (!ascii || !encoding.takesAscii())
        checkDecodes(bytes, encoding);
    return series;
}

} // namespace kep
