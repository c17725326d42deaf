#include "record_parser.h"

#include "text_numbers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace kep {

namespace {

constexpr std::string_view headerMarker = ",Flash1 Distance,";
constexpr std::string_view headerField = "Flash1 Distance";
constexpr std::string_view dataMarker = ",DATA:,";

// Fields of a data line relative to the header's "Flash1 Distance" column.
struct Column {
    int offset;
    const char* name;
};
constexpr std::array<Column, 2> warningColumns{{{-6, "warning level"}, {-5, "warning flag"}}};
constexpr std::array<Column, 8> flashColumns{{{0, "flash 1 distance"},
                                              {1, "flash 1 direction"},
                                              {5, "flash 2 distance"},
                                              {6, "flash 2 direction"},
                                              {10, "flash 3 distance"},
                                              {11, "flash 3 direction"},
                                              {15, "flash 4 distance"},
                                              {16, "flash 4 direction"}}};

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
    throw RecordError("line " + std::to_string(line) + ": " + what);
}

// Index of the first field that is exactly "Flash1 Distance" in a header line.
int flash1Location(std::string_view header)
{
    if (header.substr(0, headerField.size() + 1) == std::string(headerField) + ",")
        return 0;
    const std::size_t at = header.find(headerMarker);
    int commas = 0;
    for (std::size_t i = 0; i < at; ++i)
        commas += header[i] == ',';
    return commas + 1;
}

// The fields of a data line up to index `last`, split at every comma.
void splitFields(std::string_view line, int last, std::vector<std::string_view>& fields)
{
    fields.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] != ',')
            continue;
        fields.push_back(line.substr(start, i - start));
        start = i + 1;
        if (int(fields.size()) > last)
            return;
    }
    fields.push_back(line.substr(start));
}

// The three two-character groups at characters 1-2, 4-5 and 7-8 of `text`,
// each a whole number with optional blanks and sign ("5 ", "+5"); characters
// 3 and 6 separate them and are not looked at.
std::optional<std::array<int, 3>> groupsOf(std::string_view text)
{
    std::array<int, 3> groups{};
    for (std::size_t g = 0; g < 3; ++g) {
        const auto value = parseInteger(text.substr(std::min(text.size(), g * 3), 2));
        if (!value)
            return std::nullopt;
        groups[g] = int(*value);
    }
    return groups;
}

bool isAscii(char32_t c)
{
    return c < 0x80;
}

std::optional<std::array<int, 3>> threeGroups(std::string_view field, const TextEncoding& encoding)
{
    const std::string_view head = field.substr(0, 8);
    // In every encoding we decode with, ASCII bytes before any other byte are
    // single characters, so character positions are byte positions.
    if (std::all_of(head.begin(), head.end(), [](char c) { return isAscii(static_cast<unsigned char>(c)); }))
        return groupsOf(head);
    const auto characters = encoding.decode(field);
    if (!characters)
        return std::nullopt;
    // Other characters are never digits, blanks or signs: one stand-in byte each keeps the positions.
    std::string stand;
    for (char32_t c : std::u32string_view(*characters).substr(0, 8))
        stand += isAscii(c) ? char(c) : '\x7f';
    return groupsOf(stand);
}

Instant readingTime(const std::vector<std::string_view>& fields, std::int64_t line, const TextEncoding& encoding)
{
    if (fields.size() < 2)
        fail(line, "the time field is missing");
    const auto date = threeGroups(fields[0], encoding);
    if (!date)
        fail(line, "the date " + quoted(fields[0]) + " is not DD/MM/YY");
    const auto time = threeGroups(fields[1], encoding);
    if (!time)
        fail(line, "the time " + quoted(fields[1]) + " is not HH:MM:SS");
    const auto& [day, month, year] = *date;
    const auto& [hour, minute, second] = *time;
    const auto instant = instantOf({2000 + year, month, day, hour, minute, second});
    if (!instant)
        fail(line, "the date and time " + quoted(fields[0]) + " " + quoted(fields[1]) + " do not exist");
    return *instant;
}

double numberField(const std::vector<std::string_view>& fields, int index, const char* name, std::int64_t line)
{
    if (index < 0 || std::size_t(index) >= fields.size())
        fail(line, std::string("the ") + name + " (field " + std::to_string(index + 1) + ") is missing");
    const auto value = parseReal(fields[std::size_t(index)]);
    if (!value)
        fail(line, std::string("the ") + name + " (field " + std::to_string(index + 1) + ") is not a number: "
                       + quoted(fields[std::size_t(index)]));
    return *value;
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

} // namespace

ArchiveSeries parseRecords(std::string_view bytes, const TextEncoding& encoding, ColumnSet columns, Instant t_start,
                           Instant t_end)
{
    checkDecodes(bytes, encoding);

    std::optional<int> F1_loc;
    {
        LineCursor lines(bytes);
        std::string_view line;
        while (!F1_loc && lines.next(line))
            if (line.find(headerMarker) != std::string_view::npos)
                F1_loc = flash1Location(line);
    }
    if (!F1_loc)
        throw RecordError("no header line (a line holding \",Flash1 Distance,\")");

    const bool warnings = columns == ColumnSet::Warnings;
    const int lastField = std::max(1, *F1_loc + (warnings ? -5 : 16));
    ArchiveSeries series;
    std::vector<std::string_view> fields;
    LineCursor lines(bytes);
    std::string_view line;
    while (lines.next(line)) {
        if (line.find(dataMarker) == std::string_view::npos)
            continue;
        const std::int64_t number = lines.number();
        splitFields(line, lastField, fields);
        const Instant time = readingTime(fields, number, encoding);
        if (warnings) {
            const auto level = truncateToInteger(numberField(fields, *F1_loc - 6, warningColumns[0].name, number));
            const auto flag = truncateToInteger(numberField(fields, *F1_loc - 5, warningColumns[1].name, number));
            if (time < t_start || t_end < time)
                continue;
            ++series.readingCount;
            if ((level < 1 || level > 3) && flag == 0)
                continue;
            series.datelist.push_back(time);
            series.warning_indi.push_back(level);
            series.warning_flag.push_back(flag);
        } else {
            std::array<double, flashColumns.size()> values{};
            for (std::size_t c = 0; c < flashColumns.size(); ++c)
                values[c] = numberField(fields, *F1_loc + flashColumns[c].offset, flashColumns[c].name, number);
            if (time < t_start || t_end < time)
                continue;
            ++series.readingCount;
            series.largestDistance = std::max(series.largestDistance.value_or(values[0]), values[0]);
            if (values[0] == 0 && values[2] == 0 && values[4] == 0 && values[6] == 0)
                continue;
            series.datelist.push_back(time);
            series.distance.push_back(values[0]);
            series.direction.push_back(truncateToInteger(values[1]));
            series.distance2.push_back(values[2]);
            series.direction2.push_back(truncateToInteger(values[3]));
            series.distance3.push_back(values[4]);
            series.direction3.push_back(truncateToInteger(values[5]));
            series.distance4.push_back(values[6]);
            series.direction4.push_back(truncateToInteger(values[7]));
        }
    }
    return series;
}

} // namespace kep
