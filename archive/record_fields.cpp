// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_fields.h"

#include <algorithm>
#include <cstring>

namespace kep {

namespace {

constexpr std::string_view headerField = "Flash1 Distance";

// The lines of a file without their line feeds, for the passes that look
// at whole lines only.
class LineCursor {
public:
    explicit LineCursor(std::string_view bytes) : rest_(bytes) {}

    // The next line without its line feed; false after the last one.
    bool next(std::string_view& line)
    {
        if (done_)
            return false;
        ++number_;
        // An empty rest may have no data pointer at all, which memchr must not get.
        const void* feed = rest_.empty() ? nullptr : std::memchr(rest_.data(), '\n', rest_.size());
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

// Index of the first field that is exactly "Flash1 Distance" in a header line.
// Counted in 64 bits: a header line of a file past 2 GiB may hold more commas.
std::int64_t flash1Location(std::string_view header)
{
    if (header.substr(0, headerField.size() + 1) == std::string(headerField) + ",")
        return 0;
    const std::size_t at = header.find(headerMarker);
    return std::int64_t(std::count(header.begin(), header.begin() + std::ptrdiff_t(at), ',')) + 1;
}

// The groups of `text` at characters 1-2, 4-5 and 7-8, `text` being plain ASCII.
bool groupsOf(std::string_view text, DateGroups& groups)
{
    for (std::size_t g = 0; g < 3; ++g) {
        const auto value = parseInteger(text.substr(std::min(text.size(), g * 3), 2));
        if (!value)
            return false;
        groups[g] = int(*value);
    }
    return true;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// `text` without blanks at either end (a header's last field holds its line's carriage return).
std::string_view withoutBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool sameInAnyCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(x) == lower(y);
           });
}

// The fields of the layout that `header` heads otherwise than the layout
// expects. The line is walked only up to the last of them: a header line may
// be of any length.
std::vector<OtherHeading> otherHeadings(std::string_view header, std::int64_t F1_loc)
{
    std::vector<OtherHeading> others;
    std::int64_t index = 0;  // of the field that starts at `begin`
    std::size_t begin = 0;
    for (const RecordColumn& column : layoutColumns) {  // in ascending offsets
        const std::int64_t wanted = F1_loc + column.offset;
        while (index < wanted && begin != std::string_view::npos) {
            const std::size_t comma = header.find(',', begin);
            begin = comma == std::string_view::npos ? comma : comma + 1;
            ++index;
        }
        if (wanted < 0 || begin == std::string_view::npos) {
            others.push_back({column, std::nullopt});
            continue;
        }
        const std::string_view heading = withoutBlanks(header.substr(begin, header.find(',', begin) - begin));
        // Kept only as far as quotedText shows it, and a byte more for it to mark the cut.
        if (!sameInAnyCase(heading, column.heading))
            others.push_back({column, std::string(heading.substr(0, quotedBytes + 1))});
    }
    return others;
}

} // namespace

std::optional<RecordHeader> findHeader(std::string_view bytes)
{
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        if (line.find(headerMarker) == std::string_view::npos)
            continue;
        const std::int64_t F1_loc = flash1Location(line);
        return RecordHeader{lines.number(), F1_loc, std::int64_t(std::count(line.begin(), line.end(), ',')) + 1,
                            otherHeadings(line, F1_loc)};
    }
    return std::nullopt;
}

namespace detail {

bool characterGroups(std::string_view field, const TextEncoding& encoding, DateGroups& groups)
{
    const std::string_view head = field.substr(0, 8);
    // In every encoding we decode with, ASCII bytes before any other byte are
    // single characters, so character positions are byte positions.
    if (std::all_of(head.begin(), head.end(), isAsciiByte))
        return groupsOf(head, groups);
    const auto characters = encoding.decode(field);
    if (!characters)
        return false;
    // Other characters are never digits, blanks or signs: one stand-in byte each keeps the positions.
    std::string stand;
    for (char32_t c : std::u32string_view(*characters).substr(0, 8))
        stand += c < 0x80 ? char(c) : '\x7f';
    return groupsOf(stand, groups);
}

bool readingTimeInFull(const LineSplitter& fields, const TextEncoding& encoding, LastDate& last, Instant& time,
                       TimeFault& fault)
{
    if (fields.size() < 2) {
        fault = TimeFault::TimeMissing;
        return false;
    }
    // Nothing when the date groups are numbers but no date; that fails below, after the time's own check.
    std::optional<Instant> midnight;
    if (last.midnight && fields[0] == last.field) {
        midnight = last.midnight;
    } else {
        DateGroups date;
        if (!threeGroups(fields[0], encoding, date)) {
            fault = TimeFault::Date;
            return false;
        }
        const auto& [day, month, year] = date;
        midnight = instantOf({2000 + year, month, day, 0, 0, 0});
        if (midnight)
            last = {std::string(fields[0]), midnight};
    }
    DateGroups groups;
    if (!threeGroups(fields[1], encoding, groups)) {
        fault = TimeFault::Time;
        return false;
    }
    const auto& [hour, minute, second] = groups;
    const auto sinceMidnight = secondOfDay(hour, minute, second);
    if (!midnight || !sinceMidnight) {
        fault = TimeFault::NoSuchInstant;
        return false;
    }
    time = Instant{midnight->seconds + *sinceMidnight};
    return true;
}

} // namespace detail

std::string timeFaultText(TimeFault fault, const LineSplitter& fields)
{
    switch (fault) {
    case TimeFault::TimeMissing:
        return "the time field is missing";
    case TimeFault::Date:
        return "the date " + quotedText(fields[0]) + " is not DD/MM/YY";
    case TimeFault::Time:
        return "the time " + quotedText(fields[1]) + " is not HH:MM:SS";
    case TimeFault::NoSuchInstant:
        break;
    }
    return "the date and time " + quotedText(fields[0]) + " " + quotedText(fields[1]) + " do not exist";
}

std::string fieldFault(const RecordColumn& column, std::int64_t index, std::optional<std::string_view> badText)
{
    // Fields are counted from 1 in messages.
    const std::string field = std::string("the ") + column.name + " (field " + std::to_string(index + 1) + ")";
    return badText ? field + " is not a number: " + quotedText(*badText) : field + " is missing";
}

std::string quotedText(std::string_view text)
{
    std::string out = "\"";
    out += text.substr(0, quotedBytes);
    if (text.size() > quotedBytes)
        out += "...";
    out += '"';
    return out;
}

std::vector<std::int64_t> undecodableLines(std::string_view bytes, const TextEncoding& encoding, bool ascii,
                                           std::size_t most)
{
    if (ascii && encoding.takesAscii())
        return {};
    if (encoding.isUtf8() && encoding.canDecode(bytes))
        return {}; // UTF-8 never spans a line feed, so the whole file decoding means every line does
    std::vector<std::int64_t> found;
    LineCursor lines(bytes);
    std::string_view line;
    while (found.size() < most && lines.next(line))
        if (!encoding.canDecode(line))
            found.push_back(lines.number());
    return found;
}

std::string undecodableFault(const TextEncoding& encoding)
{
    return "the text is not valid " + encoding.name();
}

std::string otherHeadingText(const OtherHeading& other)
{
    if (!other.heading)
        return std::string("the header has no field where the ") + other.column.name + " is read";
    return std::string("the field where the ") + other.column.name + " is read is headed " + quotedText(*other.heading);
}

} // namespace kep
