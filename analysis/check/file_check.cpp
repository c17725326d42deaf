// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_check.h"

#include "archive/line_splitter.h"
#include "archive/record_fields.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

namespace kep {

namespace {

std::int64_t lineOf(std::string_view bytes, std::size_t offset)
{
    return std::int64_t(std::count(bytes.begin(), bytes.begin() + std::ptrdiff_t(offset), '\n')) + 1;
}

// Why the file has no header line, and which line looks like one if any does.
QString noHeaderDetail(std::string_view bytes)
{
    const std::size_t named = bytes.find("Flash1 Distance");
    if (named != std::string_view::npos)
        return QStringLiteral("no header line: line %1 names \"Flash1 Distance\" but not as a field between two others")
            .arg(lineOf(bytes, named));
    const std::size_t columns = bytes.starts_with("Date,Time,") ? 0 : bytes.find("\nDate,Time,");
    if (columns != std::string_view::npos)
        return QStringLiteral("no header line: line %1 looks like one but has no field \"Flash1 Distance\"")
            .arg(lineOf(bytes, columns == 0 ? 0 : columns + 1));
    return QStringLiteral("no header line: no line has the field \"Flash1 Distance\" between two others");
}

// Line ends of the lines that end at a line feed.
struct LineEnds {
    std::int64_t crlf = 0;
    std::int64_t lf = 0;
    std::int64_t firstCrlf = 0;
    std::int64_t firstLf = 0;

    void add(std::string_view line, std::int64_t number)
    {
        const bool cr = !line.empty() && line.back() == '\r';
        std::int64_t& count = cr ? crlf : lf;
        if (count++ == 0)
            (cr ? firstCrlf : firstLf) = number;
    }
};

// The parts of one sentence about one line, joined by "; ".
void addPart(std::string& sentence, const std::string& part)
{
    if (part.empty())
        return;
    if (!sentence.empty())
        sentence += "; ";
    sentence += part;
}

// What a data line's level, flag and flash fields hold: the reader's
// words for a field it would refuse, and values no detector logs.
struct FieldProblems {
    std::string unreadable;
    std::string implausible;
};

constexpr std::size_t columnCount = warningColumns.size() + flashColumns.size();

// The columns in the order the reader converts them: warnings, then flashes.
constexpr std::array<RecordColumn, columnCount> allColumns()
{
    std::array<RecordColumn, columnCount> columns{};
    std::size_t i = 0;
    for (const RecordColumn& column : warningColumns)
        columns[i++] = column;
    for (const RecordColumn& column : flashColumns)
        columns[i++] = column;
    return columns;
}
constexpr std::array<RecordColumn, columnCount> readColumns = allColumns();

std::string valueText(const RecordColumn& column, std::string_view text, std::int64_t index, const char* why)
{
    return std::string(column.name) + " " + std::string(trimBlanks(text)) + " (field " + std::to_string(index + 1)
           + ") " + why;
}

FieldProblems fieldProblems(const LineSplitter& fields, std::int64_t F1_loc)
{
    FieldProblems problems;
    std::array<std::optional<double>, columnCount> values;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const std::int64_t index = F1_loc + readColumns[c].offset;
        if (index < 0 || std::uint64_t(index) >= fields.size()) {
            addPart(problems.unreadable, fieldFault(readColumns[c], index, std::nullopt));
            continue;
        }
        double value;
        if (fieldNumber(fields[std::size_t(index)], value))
            values[c] = value;
        else
            addPart(problems.unreadable, fieldFault(readColumns[c], index, fields[std::size_t(index)]));
    }
    // Each value as the reader takes it: levels and flags whole numbers within
    // 32 bits, directions whole numbers; a direction only where its slot holds a flash.
    const auto check = [&](std::size_t c, bool plausible, const char* why) {
        if (!plausible) {
            const std::int64_t index = F1_loc + readColumns[c].offset;
            addPart(problems.implausible, valueText(readColumns[c], fields[std::size_t(index)], index, why));
        }
    };
    if (values[0]) {
        const std::int32_t level = truncateToInt32(*values[0]);
        check(0, level >= 0 && level <= 3, "is not 0 to 3");
    }
    if (values[1])
        check(1, truncateToInt32(*values[1]) >= 0, "is negative");
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const std::size_t distance = warningColumns.size() + 2 * slot;
        if (values[distance])
            check(distance, *values[distance] >= 0, "is negative");
        if (values[distance] && *values[distance] != 0 && values[distance + 1]) {
            const double direction = truncateToWhole(*values[distance + 1]);
            check(distance + 1, direction >= 0 && direction <= 360, "is not 0 to 360");
        }
    }
    return problems;
}

class FileChecker {
public:
    FileChecker(const TextEncoding& encoding, std::optional<Instant> day) : encoding_(encoding), day_(day) {}

    void add(FindingKind kind, std::int64_t line, QString detail)
    {
        check_.findings.push_back({kind, line, std::move(detail)});
    }
    void add(FindingKind kind, std::int64_t line, const std::string& detail)
    {
        add(kind, line, encoding_.decodeLenient(detail));
    }

    FileCheck run(std::string_view bytes)
    {
        const std::optional<RecordHeader> header = findHeader(bytes);
        if (!header)
            add(FindingKind::NoHeader, 0, noHeaderDetail(bytes));
        check_.fieldCounts.headerFields = header ? header->fieldCount : 0;

        LineEnds ends;
        LineSplitter fields(bytes, std::size_t(header ? std::max<std::int64_t>(1, header->F1_loc + lastFlashOffset) : 1));
        while (fields.next()) {
            if (fields.endsAtFeed())
                ends.add(fields.line(), fields.number());
            if (holdsDataMarker(fields.line(), fields))
                dataLine(fields, header);
        }
        // A line that does not decode is named first among its line's faults, as the reader names it first.
        std::vector<Finding> undecodable;
        for (std::int64_t line : undecodableLines(bytes, encoding_, fields.ascii(), std::numeric_limits<std::size_t>::max()))
            undecodable.push_back({FindingKind::Unreadable, line, encoding_.decodeLenient(undecodableFault(encoding_))});
        check_.findings.insert(check_.findings.begin(), undecodable.begin(), undecodable.end());
        if (ends.crlf > 0 && ends.lf > 0)
            add(FindingKind::MixedLineEnds, 0,
                QStringLiteral("%1 lines end in CRLF (first: line %2) and %3 in LF (first: line %4)")
                    .arg(ends.crlf)
                    .arg(ends.firstCrlf)
                    .arg(ends.lf)
                    .arg(ends.firstLf));
        return std::move(check_);
    }

private:
    void dataLine(const LineSplitter& fields, const std::optional<RecordHeader>& header)
    {
        const std::int64_t number = fields.number();
        std::string unreadable;
        if (header && fields.fieldCount() != header->fieldCount) {
            check_.fieldCounts.add(number, fields.fieldCount());
            add(FindingKind::FieldCount, number,
                QStringLiteral("%1 fields where its header (line %2) has %3: values may be shifted")
                    .arg(fields.fieldCount())
                    .arg(header->line)
                    .arg(header->fieldCount));
        }
        Instant time;
        TimeFault fault{};
        const bool timed = readingTime(fields, encoding_, lastDate_, time, fault);
        if (!timed)
            addPart(unreadable, timeFaultText(fault, fields));
        if (header) {
            const FieldProblems problems = fieldProblems(fields, header->F1_loc);
            addPart(unreadable, problems.unreadable);
            if (!problems.implausible.empty())
                add(FindingKind::Implausible, number, problems.implausible);
        }
        if (!unreadable.empty())
            add(FindingKind::Unreadable, number, unreadable);
        if (timed)
            reading(time, number);
    }

    void reading(Instant time, std::int64_t line)
    {
        if (previous_ && time < previous_->time)
            add(FindingKind::OutOfOrder, line,
                secondText(time) + " comes after " + secondText(previous_->time) + " (line " + QString::number(previous_->line)
                    + ")");
        if (previous_ && time <= previous_->time)
            check_.increasing = false;
        previous_ = Previous{time, line};
        check_.readings.add(time, line);
        if (day_
            && (time.seconds < day_->seconds - midnightMarginSeconds
                || time.seconds >= day_->seconds + secondsPerDay + midnightMarginSeconds))
            add(FindingKind::WrongDay, line,
                "dated " + secondText(time) + " outside the file's day " + formatInstant(*day_, "%Y-%m-%d"));
    }

    struct Previous {
        Instant time;
        std::int64_t line;
    };

    const TextEncoding& encoding_;
    std::optional<Instant> day_;
    FileCheck check_;
    LastDate lastDate_;
    std::optional<Previous> previous_;
};

} // namespace

QString secondText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S");
}

FileCheck checkFileBytes(std::string_view bytes, const TextEncoding& encoding, std::optional<Instant> day)
{
    return FileChecker(encoding, day).run(bytes);
}

} // namespace kep
