// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the detector's CSV records are laid out and how the fields of a data
// line are read: the record reader and the archive check read them alike, so
// that the check finds exactly what the reader would refuse.

#include "instant.h"
#include "line_splitter.h"
#include "text_encoding.h"
#include "text_numbers.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

// A header line holds it; the first header line of a file names its columns.
inline constexpr std::string_view headerMarker = ",Flash1 Distance,";
// A data line holds it.
inline constexpr std::string_view dataMarker = ",DATA:,";

// A field of a data line, by its place relative to the header's "Flash1 Distance" column.
struct RecordColumn {
    std::int64_t offset;
    const char* name;     // as messages name it
    const char* heading;  // the header's name for it, as the detector writes it
};
// Level, then flag.
inline constexpr std::array<RecordColumn, 2> warningColumns{
    {{-6, "warning level", "Warning Level"}, {-5, "warning flag", "Warning Flag"}}};
// Distance, then direction, of slots 1 to 4.
inline constexpr std::array<RecordColumn, 8> flashColumns{{{0, "flash 1 distance", "Flash1 Distance"},
                                                           {1, "flash 1 direction", "Flash1 Direction"},
                                                           {5, "flash 2 distance", "Flash2 Distance"},
                                                           {6, "flash 2 direction", "Flash2 Direction"},
                                                           {10, "flash 3 distance", "Flash3 Distance"},
                                                           {11, "flash 3 direction", "Flash3 Direction"},
                                                           {15, "flash 4 distance", "Flash4 Distance"},
                                                           {16, "flash 4 direction", "Flash4 Direction"}}};
// The field after which a line need not be split for either set.
inline constexpr std::int64_t lastFlashOffset = 16;

// Every field the layout reads, in the order the reader converts them: warnings, then flashes.
inline constexpr std::array<RecordColumn, warningColumns.size() + flashColumns.size()> layoutColumns = [] {
    std::array<RecordColumn, warningColumns.size() + flashColumns.size()> columns{};
    std::size_t i = 0;
    for (const RecordColumn& column : warningColumns)
        columns[i++] = column;
    for (const RecordColumn& column : flashColumns)
        columns[i++] = column;
    return columns;
}();

// Whether `column` is one of the warning set's (they stand before the first flash slot).
constexpr bool isWarningColumn(const RecordColumn& column)
{
    return column.offset < 0;
}

// No line a detector writes comes near this many bytes: its header, the
// longest, has about 700. Longer bytes are no record line, and bytes after a
// file's last line feed that are longer are no line being written.
inline constexpr std::size_t longestRecordLine = 4096;

// A field of the layout whose heading in a header line is not the one the
// layout expects (compared without blanks at either end, in any case).
struct OtherHeading {
    RecordColumn column;
    std::optional<std::string> heading;  // nothing when the header has no field there
};

// The first header line of a file.
struct RecordHeader {
    std::int64_t line = 0;        // 1-based
    std::int64_t F1_loc = 0;      // index of its first field "Flash1 Distance"
    std::int64_t fieldCount = 0;  // its fields, split at every comma
    std::vector<OtherHeading> otherHeadings;  // in the order of layoutColumns
};

// The first line of `bytes` holding ",Flash1 Distance,"; nothing when no line does.
std::optional<RecordHeader> findHeader(std::string_view bytes);

// Whether `line`, split into `fields`, holds ",DATA:," anywhere. A marker
// that starts at a comma the split found is a field "DATA:" followed by
// another comma, as on every usual data line; only the rest of the line after
// the split fields is searched as text, and a marker found there has the
// line split whole (LineSplitter::splitWhole).
inline bool holdsDataMarker(std::string_view line, LineSplitter& fields)
{
    constexpr std::string_view dataField = "DATA:";
    const char* const lineEnd = line.data() + line.size();
    for (std::size_t i = 1; i < fields.size(); ++i) {
        const std::string_view field = fields[i];
        // Every field ends at a comma or at the line's end.
        if (field == dataField && field.data() + field.size() != lineEnd)
            return true;
    }
    const std::string_view last = fields[fields.size() - 1];
    if (line.substr(std::size_t(last.data() + last.size() - line.data())).find(dataMarker) == std::string_view::npos)
        return false;
    [[unlikely]] fields.splitWhole();
    return true;
}

// Day, month and year of a date field, or hour, minute and second of a time
// field. Filled through a reference: an optional array returned from a
// function that is not inlined costs more than reading the digits.
using DateGroups = std::array<int, 3>;

namespace detail {

inline bool isAsciiByte(char c)
{
    return static_cast<unsigned char>(c) < 0x80;
}

// The groups of the usual "10:15:30": two ASCII digits each and ASCII
// separators (a separator of several bytes would move the positions). False
// for any other text, which the general rule then reads.
inline bool twoDigitGroups(std::string_view field, DateGroups& groups)
{
    if (field.size() < 8 || !isAsciiByte(field[2]) || !isAsciiByte(field[5]))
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

// The general rule: the groups at characters 1-2, 4-5 and 7-8, each a whole
// number with optional blanks and sign ("5 ", "+5"); characters 3 and 6
// separate them and are not looked at. False when a group is no number.
bool characterGroups(std::string_view field, const TextEncoding& encoding, DateGroups& groups);

inline bool threeGroups(std::string_view field, const TextEncoding& encoding, DateGroups& groups)
{
    return twoDigitGroups(field, groups) || characterGroups(field, encoding, groups);
}

} // namespace detail

// Why a data line has no reading time.
enum class TimeFault { TimeMissing, Date, Time, NoSuchInstant };
// The reader's words for it: "the date "x" is not DD/MM/YY".
std::string timeFaultText(TimeFault fault, const LineSplitter& fields);

// The midnight of the last valid date field read: every line of a day file
// repeats the same date, which need not be read again when its bytes are equal.
struct LastDate {
    std::string field;
    std::optional<Instant> midnight;
};

namespace detail {

// readingTime for any line: the general rule for both fields.
bool readingTimeInFull(const LineSplitter& fields, const TextEncoding& encoding, LastDate& last, Instant& time,
                       TimeFault& fault);

} // namespace detail

// The instant of a data line's date (field 0, "DD/MM/YY", the year 2000 +
// YY) and time (field 1, "HH:MM:SS") in `time`; false when either is missing,
// is no number or they form no valid date and time, with `fault` saying why.
// Inline, the usual line only: the date of the line before and a time of
// two-digit groups. It runs for every data line.
inline bool readingTime(const LineSplitter& fields, const TextEncoding& encoding, LastDate& last, Instant& time,
                        TimeFault& fault)
{
    DateGroups groups;
    if (fields.size() >= 2 && last.midnight && fields[0] == last.field && detail::twoDigitGroups(fields[1], groups)) {
        const auto& [hour, minute, second] = groups;
        if (const auto sinceMidnight = secondOfDay(hour, minute, second)) {
            time = Instant{last.midnight->seconds + *sinceMidnight};
            return true;
        }
    }
    return detail::readingTimeInFull(fields, encoding, last, time, fault);
}

// A field's number as the reader takes it: plain digits at once, else a
// decimal real number (text_numbers.h); false when it is none. Inline, and
// through a reference: it runs for every field read, and an optional double
// returned would go through memory.
inline bool fieldNumber(std::string_view text, double& value)
{
    if (const auto whole = parsePlainWhole(text)) {
        value = double(*whole);
        return true;
    }
    const auto real = parseReal(text);
    if (real)
        value = *real;
    return real.has_value();
}

// Why the field of `column` at `index` cannot be read: missing (no
// `badText`) or not a number. "the flash 1 distance (field 21) is missing".
std::string fieldFault(const RecordColumn& column, std::int64_t index, std::optional<std::string_view> badText);

// A field's text as messages show it: in double quotes, cut after
// `quotedBytes` bytes and then followed by "...".
inline constexpr std::size_t quotedBytes = 40;
std::string quotedText(std::string_view text);

// The lines of `bytes` that do not decode in `encoding`, in order, at most
// `most` of them; `ascii` tells that every byte is below 0x80, which every
// encoding we decode with may take without a look.
std::vector<std::int64_t> undecodableLines(std::string_view bytes, const TextEncoding& encoding, bool ascii,
                                           std::size_t most);

// Why such a line is refused: "the text is not valid UTF-8".
std::string undecodableFault(const TextEncoding& encoding);

// What a header's other heading means, for a note or a finding: "the field
// where the warning level is read is headed "Warning Flag"", "the header has
// no field where the flash 4 direction is read".
std::string otherHeadingText(const OtherHeading& other);

} // namespace kep
