// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/selection.h"

#include "archive/file_names.h"
#include "archive/failure.h"
#include "archive/text_numbers.h"

#include <QDir>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace kep {

namespace {

// Windows lists a folder by name without regard to case: compare the
// upper-cased names code unit by code unit, and the exact names on a tie so
// the order is total.
bool listsBefore(const QString& a, const QString& b)
{
    const int byCase = QString::compare(a.toUpper(), b.toUpper(), Qt::CaseSensitive);
    return byCase != 0 ? byCase < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
}

// Characters `first` to `first` + `count` - 1 of `name`, counted from 0 in
// Unicode characters, not UTF-16 code units (a storm emoji is one character);
// fewer where the name ends.
QString characters(const QList<uint>& name, qsizetype first, qsizetype count)
{
    QString text;
    for (qsizetype i = first; i < std::min(first + count, name.size()); ++i)
        text += QChar::fromUcs4(char32_t(name[i]));
    return text;
}

int dayKey(Instant t)
{
    const CalendarTime c = calendarOf(t);
    return c.year % 100 * 10000 + c.month * 100 + c.day;
}

} // namespace

bool isCandidateName(const QString& name)
{
    return name.contains(QLatin1String(".CSV")) && name.contains(QLatin1String("KEP_DATA_"));
}

QString keyTextOf(const QString& name)
{
    const QList<uint> chars = name.toUcs4();
    return characters(chars, 13, 2) + characters(chars, 11, 2) + characters(chars, 9, 2);
}

std::optional<Instant> dayOfKey(const QString& keyText)
{
    const std::string key = keyText.toStdString();
    const auto yymmdd = parsePlainWhole(key);
    if (!yymmdd || key.size() != 6)
        return std::nullopt;
    return instantOf({2000 + int(*yymmdd / 10000), int(*yymmdd / 100 % 100), int(*yymmdd % 100), 0, 0, 0});
}

bool mayBeWritten(const QString& name, Instant now)
{
    const std::optional<Instant> day = dayOfKey(keyTextOf(name));
    return day && now.seconds >= day->seconds - dayFileMarginSeconds
           && now.seconds < day->seconds + secondsPerDay + dayFileMarginSeconds;
}

// Checked by hand: readers call it on threads of their own, and a
// QRegularExpression match leaves a thread_local of Qt's DLL, whose
// destructor crashes when a std::thread ends under MinGW.
bool isDayFileName(const QString& name)
{
    const QLatin1String prefix("KEP_DATA_");
    const QLatin1String suffix(".CSV");
    constexpr qsizetype digits = 6;
    if (name.size() != prefix.size() + digits + suffix.size() || !name.startsWith(prefix) || !name.endsWith(suffix))
        return false;
    return std::all_of(name.begin() + prefix.size(), name.end() - suffix.size(),
                       [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::vector<std::size_t> originalsFirst(const QStringList& files)
{
    std::vector<std::size_t> order;
    for (const bool original : {true, false})
        for (qsizetype i = 0; i < files.size(); ++i)
            if (isDayFileName(files[i]) == original)
                order.push_back(std::size_t(i));
    return order;
}

Candidates candidatesFromNames(QStringList names)
{
    std::sort(names.begin(), names.end(), listsBefore);
    Candidates found;
    for (const QString& name : names) {
        if (!isCandidateName(name))
            continue;
        found.CSVfiles.append(name);
        found.keyTexts.append(keyTextOf(name));
    }
    return found;
}

Candidates scanCandidates(const QString& folderPath)
{
    // Every entry counts, files and folders alike; a folder that cannot be
    // listed is an error, not an empty folder.
    std::error_code error;
    const auto cannotList = [&] {
        return Failure("Cannot list the archive folder \"" + QDir::toNativeSeparators(folderPath).toStdString()
                       + "\": " + error.message());
    };
    std::filesystem::directory_iterator entries(fsPath(folderPath), error);
    if (error)
        throw cannotList();
    QStringList names;
    for (const auto end = std::filesystem::directory_iterator(); entries != end; entries.increment(error))
        names.append(qtName(entries->path().filename()));
    if (error)
        throw cannotList();
    return candidatesFromNames(std::move(names));
}

QStringList selectFiles(const Candidates& candidates, Instant t_start, Instant t_end)
{
    std::vector<std::int64_t> fileyymmdd;
    fileyymmdd.reserve(std::size_t(candidates.keyTexts.size()));
    for (qsizetype i = 0; i < candidates.keyTexts.size(); ++i) {
        const auto key = parseInteger(candidates.keyTexts[i].toStdString());
        if (!key)
            throw Failure("The archive file name \"" + candidates.CSVfiles[i].toStdString()
                               + "\" has no date DDMMYY at characters 10 to 15 (found \""
                               + candidates.keyTexts[i].toStdString() + "\" as YYMMDD)");
        fileyymmdd.push_back(*key);
    }

    const int startKey = dayKey(t_start);
    const int endKey = dayKey(t_end);
    std::vector<qsizetype> wantedfilelocs;
    for (std::size_t i = 0; i < fileyymmdd.size(); ++i)
        if (startKey <= fileyymmdd[i] && fileyymmdd[i] <= endKey)
            wantedfilelocs.push_back(qsizetype(i));
    if (wantedfilelocs.empty())
        return {};

    // Readings of the window's first hours may still be in the previous day's
    // file; the file listed just before is taken, whatever its own date.
    if (calendarOf(t_start).day != 1 && wantedfilelocs.front() != 0)
        wantedfilelocs.insert(wantedfilelocs.begin(), wantedfilelocs.front() - 1);

    QStringList wanted_filelist;
    for (qsizetype i : wantedfilelocs)
        wanted_filelist.append(candidates.CSVfiles[i]);
    return wanted_filelist;
}

} // namespace kep
