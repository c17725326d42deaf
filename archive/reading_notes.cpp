// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/reading_notes.h"

#include "archive/counted.h"

#include <algorithm>

namespace kep {

namespace {

const QString seeCheck = QStringLiteral("; see kep-plot check");

QString number(std::int64_t n)
{
    return QString::number(n);
}

QString fieldCountSentence(const std::vector<FieldCountNote>& notes)
{
    std::int64_t lines = 0;
    for (const FieldCountNote& note : notes)
        lines += note.lines;
    const FieldCountNote& first = notes.front();
    const bool one = lines == 1;
    const QString header = QStringLiteral(" fields where its header has ") + number(first.headerFields);
    if (notes.size() == 1)
        return counted(lines, QLatin1String("data line"), QLatin1String("data lines")) + " in " + first.file
               + (one ? " has " : " have ") + fieldCountsText(first.fieldCounts) + header
               + (one ? " (line " : " (first at line ") + number(first.firstLine) + "): "
               + (one ? "its" : "their") + " values may be shifted" + seeCheck;
    return counted(lines, QLatin1String("data line"), QLatin1String("data lines")) + " in "
           + number(std::int64_t(notes.size())) + " files have other field counts than their headers (first at line "
           + number(first.firstLine) + " of " + first.file + ": " + number(first.firstFields)
           + header + "): their values may be shifted" + seeCheck;
}

QString repeatSentence(const std::vector<RepeatNote>& notes)
{
    std::int64_t readings = 0;
    for (const RepeatNote& note : notes)
        readings += note.readings;
    const RepeatNote& first = notes.front();
    const QString when = formatInstant(first.first, "%Y-%m-%d %H:%M:%S");
    const QString place = when + ", line " + number(first.firstLine) + " of " + first.laterFile;
    if (notes.size() == 1) {
        const bool one = readings == 1;
        return counted(readings, QLatin1String("reading"), QLatin1String("readings")) + " of " + first.laterFile
               + (one ? " is" : " are") + " also in " + first.earlierFile + (one ? " (" : " (first at ") + place
               + "): " + (one ? "it is" : "they are") + " counted twice" + seeCheck;
    }
    return counted(readings, QLatin1String("reading"), QLatin1String("readings")) + " stand in more than one file ("
           + number(std::int64_t(notes.size())) + " pairs of files; first at " + place + ", also in "
           + first.earlierFile + "): they are counted more than once" + seeCheck;
}

// Readings that repeat a second their own file holds on an earlier line.
QString repeatInFileSentence(const std::vector<RepeatNote>& notes)
{
    std::int64_t readings = 0;
    for (const RepeatNote& note : notes)
        readings += note.readings;
    const RepeatNote& first = notes.front();
    const QString when = formatInstant(first.first, "%Y-%m-%d %H:%M:%S");
    if (notes.size() == 1) {
        const bool one = readings == 1;
        return counted(readings, QLatin1String("reading"), QLatin1String("readings")) + " of " + first.laterFile
               + (one ? " repeats" : " repeat") + " a second the file holds on an earlier line ("
               + (one ? "" : "first at ") + when + ", line " + number(first.firstLine) + "): "
               + (one ? "it is" : "they are") + " counted twice" + seeCheck;
    }
    return counted(readings, QLatin1String("reading"), QLatin1String("readings")) + " in "
           + number(std::int64_t(notes.size()))
           + " files repeat a second their file holds on an earlier line (first at " + when + ", line "
           + number(first.firstLine) + " of " + first.laterFile + "): they are counted more than once" + seeCheck;
}

QString headingSentence(const HeadingNote& note)
{
    return note.file + ": " + note.fields.join(QStringLiteral("; "));
}

QString unendedSentence(const UnendedNote& note)
{
    const bool one = note.bytes == 1;
    return note.file + " ends in " + counted(note.bytes, QLatin1String("byte"), QLatin1String("bytes"))
           + " without a line feed ("
           + (note.carriageReturns ? QStringLiteral("lines ended by a carriage return alone?")
                                   : QStringLiteral("a line being written?"))
           + (one ? "); it is left out" : "); they are left out");
}

QString emptyFileSentence(const EmptyFileNote& note)
{
    return note.file
           + (note.noBytes ? QStringLiteral(" is empty") : QStringLiteral(" holds no header line and no data line"))
           + "; it is left out";
}

} // namespace

void ReadingNotes::append(const ReadingNotes& more)
{
    const auto add = [](auto& to, const auto& from) { to.insert(to.end(), from.begin(), from.end()); };
    add(fieldCounts, more.fieldCounts);
    add(repeatsInFiles, more.repeatsInFiles);
    add(repeats, more.repeats);
    add(headings, more.headings);
    add(unended, more.unended);
    add(emptyFiles, more.emptyFiles);
}

void FieldCountNote::add(std::int64_t line, std::int64_t fields)
{
    if (lines++ == 0) {
        firstLine = line;
        firstFields = fields;
    }
    const auto at = std::lower_bound(fieldCounts.begin(), fieldCounts.end(), fields);
    if (at == fieldCounts.end() || *at != fields)
        fieldCounts.insert(at, fields);
}

QString fieldCountsText(const std::vector<std::int64_t>& counts)
{
    if (counts.size() > 4)
        return "from " + number(counts.front()) + " to " + number(counts.back());
    QString text;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0)
            text += i + 1 == counts.size() ? QStringLiteral(" or ") : QStringLiteral(", ");
        text += number(counts[i]);
    }
    return text;
}

QStringList noteSentences(const ReadingNotes& notes)
{
    QStringList sentences;
    for (const HeadingNote& note : notes.headings)
        sentences.append(headingSentence(note));
    if (!notes.fieldCounts.empty())
        sentences.append(fieldCountSentence(notes.fieldCounts));
    if (!notes.repeatsInFiles.empty())
        sentences.append(repeatInFileSentence(notes.repeatsInFiles));
    if (!notes.repeats.empty())
        sentences.append(repeatSentence(notes.repeats));
    for (const UnendedNote& note : notes.unended)
        sentences.append(unendedSentence(note));
    for (const EmptyFileNote& note : notes.emptyFiles)
        sentences.append(emptyFileSentence(note));
    return sentences;
}

} // namespace kep
