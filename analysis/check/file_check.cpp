// SPDX-License-Identifier: GPL-3.0-or-later
#include "file_check.h"

#include "archive/byte_marks.h"
#include "archive/line_splitter.h"
#include "archive/record_fields.h"
#include "archive/text_numbers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

constexpr std::size_t columnCount = layoutColumns.size();
constexpr const std::array<RecordColumn, columnCount>& readColumns = layoutColumns;

// What a line holds that is not text, or that ends lines as a carriage return alone.
struct LineText {
    std::int64_t controls = 0;     // bytes below 0x20 other than tab and carriage return, and 0x7F
    std::size_t firstControl = 0;  // the offset of the first of them
    std::int64_t innerReturns = 0; // carriage returns before the line's last byte
};

inline void classify(std::string_view line, std::size_t i, LineText& text)
{
    const auto c = static_cast<unsigned char>(line[i]);
    if (c == '\r') {
        if (i + 1 < line.size())
            ++text.innerReturns;
    } else if ((c < 0x20 && c != '\t') || c == 0x7F) {
        if (text.controls++ == 0)
            text.firstControl = i;
    }
}

#if defined(__SSE2__)
// The bytes of the sixteen at `block` below 0x20 or equal to 0x7F, as set bytes.
inline __m128i controlBytes(const char* block)
{
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    return _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes),
                        _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x7F)));
}
#endif

// Whether `bytes` holds a byte below 0x20 or equal to 0x7F. Thirty-two bytes
// at a time where the processor can, the last sixteen overlapping those
// before: every byte of every file is looked at, and almost no line holds one.
bool holdsControlBytes(std::string_view bytes)
{
    const char* const data = bytes.data();
    const std::size_t size = bytes.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; i + 2 * markedBlock <= size; i += 2 * markedBlock)
        if (_mm_movemask_epi8(_mm_or_si128(controlBytes(data + i), controlBytes(data + i + markedBlock))) != 0)
            return true;
    if (size >= markedBlock)
        return _mm_movemask_epi8(_mm_or_si128(controlBytes(data + std::min(i, size - markedBlock)),
                                              controlBytes(data + size - markedBlock)))
               != 0;
#endif
    for (; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) < 0x20 || data[i] == 0x7F)
            return true;
    return false;
}

// `line` without its line feed; a carriage return as its last byte ends it.
LineText textOf(std::string_view line)
{
    LineText text;
    if (!holdsControlBytes(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line))
        return text;
    for (std::size_t i = 0; i < line.size(); ++i)
        classify(line, i, text);
    return text;
}

// "0x1b".
QString byteText(unsigned char c)
{
    return QStringLiteral("0x%1").arg(unsigned(c), 2, 16, QLatin1Char('0'));
}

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
    FileChecker(const TextEncoding& encoding, std::optional<Instant> day, bool beingWritten)
        : encoding_(encoding), day_(day), beingWritten_(beingWritten)
    {
    }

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
        // The reader's lines: those ended by a line feed (archive/record_parser.h).
        const std::size_t lastFeed = bytes.rfind('\n');
        const std::string_view lines
            = lastFeed == std::string_view::npos ? std::string_view() : bytes.substr(0, lastFeed + 1);
        const std::string_view unended = bytes.substr(lines.size());
        const std::optional<RecordHeader> header = findHeader(lines);
        check_.empty = !header && lines.find(dataMarker) == std::string_view::npos;
        if (!header && !check_.empty)
            add(FindingKind::NoHeader, 0, noHeaderDetail(lines));
        check_.fieldCounts.headerFields = header ? header->fieldCount : 0;
        if (header && !header->otherHeadings.empty()) {
            std::string detail;
            for (const OtherHeading& other : header->otherHeadings)
                addPart(detail, otherHeadingText(other));
            add(FindingKind::HeaderNames, header->line, detail + ": the readings take the fields by their place");
        }

        LineEnds ends;
        // Split up to the last field read; the empty rest after the last line
        // feed is a line to the splitter, and no line here.
        const std::int64_t last = header ? std::max<std::int64_t>(1, header->F1_loc + lastFlashOffset) : 1;
        LineSplitter fields(lines, std::size_t(last));
        while (fields.next()) {
            if (!fields.endsAtFeed())
                break;
            ends.add(fields.line(), fields.number());
            lineText(fields.line(), fields.number());
            if (holdsDataMarker(fields.line(), fields))
                dataLine(fields, header);
        }
        if (!unended.empty())
            unendedBytes(unended, fields.number());
        // A line that does not decode is named first among its line's faults, as the reader names it first.
        std::vector<Finding> undecodable;
        const std::size_t every = std::numeric_limits<std::size_t>::max();
        for (std::int64_t line : undecodableLines(lines, encoding_, fields.ascii(), every))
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

    // What a line ended by a line feed holds that no record line does.
    void lineText(std::string_view line, std::int64_t number)
    {
        if (line.size() > longestRecordLine)
            add(FindingKind::LongLine, number,
                QStringLiteral("%1 bytes long where no record line is longer than %2")
                    .arg(line.size())
                    .arg(longestRecordLine));
        const LineText text = textOf(line);
        if (text.controls > 0)
            add(FindingKind::NotText, number,
                QStringLiteral("%1 control %2 (the first %3 at byte %4): the line is not text")
                    .arg(text.controls)
                    .arg(text.controls == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                    .arg(byteText(static_cast<unsigned char>(line[text.firstControl])))
                    .arg(text.firstControl + 1));
        if (text.innerReturns > 0)
            add(FindingKind::CarriageReturnEnds, number, carriageReturnDetail(text.innerReturns));
    }

    static QString carriageReturnDetail(std::int64_t returns)
    {
        return QStringLiteral("%1 carriage %2 without a line feed after %3: lines ended by a carriage return alone "
                              "are no lines to the reader")
            .arg(returns)
            .arg(returns == 1 ? QStringLiteral("return") : QStringLiteral("returns"))
            .arg(returns == 1 ? QStringLiteral("it") : QStringLiteral("them"));
    }

    // The bytes after the last line feed, as line `number`: what the reader's note tells of them.
    void unendedBytes(std::string_view unended, std::int64_t number)
    {
        const LineText text = textOf(unended);
        if (text.innerReturns > 0)
            add(FindingKind::CarriageReturnEnds, number, carriageReturnDetail(text.innerReturns));
        if (beingWritten_ && unended.size() <= longestRecordLine)
            return;
        add(FindingKind::UnendedLine, number,
            QStringLiteral("%1 %2 without a line feed at the end of the file (%3): the reader leaves %4 out")
                .arg(unended.size())
                .arg(unended.size() == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"))
                .arg(text.innerReturns > 0 ? QStringLiteral("lines ended by a carriage return alone?")
                                           : QStringLiteral("a line being written?"))
                .arg(unended.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")));
    }

    struct Previous {
        Instant time;
        std::int64_t line;
    };

    const TextEncoding& encoding_;
    std::optional<Instant> day_;
    bool beingWritten_;
    FileCheck check_;
    LastDate lastDate_;
    std::optional<Previous> previous_;
};

} // namespace

QString secondText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S");
}

FileCheck checkFileBytes(std::string_view bytes, const TextEncoding& encoding, std::optional<Instant> day,
                         bool beingWritten)
{
    return FileChecker(encoding, day, beingWritten).run(bytes);
}

} // namespace kep
