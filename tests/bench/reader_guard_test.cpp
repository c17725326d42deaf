// SPDX-License-Identifier: GPL-3.0-or-later
// Guards the fast record reader: on a generated one-second archive it must
// give exactly what a plain reading of the record rules gives, reading by
// reading, with the same counts and the same flash detail file. The plain
// reader below splits every line and every field into strings and keeps
// every reading; it is slow on purpose, so that it stays obviously right.

#include "archive/record_reader.h"
#include "archive/selection.h"
#include "archive/text_numbers.h"
#include "output/flash_detail_file.h"
#include "test_support/files.h"

#include <QDir>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace kep {
namespace {

// ---- The plain reader ----

struct PlainReading {
    CalendarTime when;
    Instant time;
    double level = 0, flag = 0;
    std::array<double, 4> distance{}, direction{};
};

std::vector<std::string> splitAt(const std::string& text, char separator)
{
    std::vector<std::string> parts(1);
    for (char c : text) {
        if (c == separator)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

bool holds(const std::string& text, const char* marker) { return text.find(marker) != std::string::npos; }


// Characters `at`+1 and `at`+2 of a date or time field as a whole number.
int group(const std::string& field, std::size_t at, const std::string& where)
{
    const auto value = parseInteger(at < field.size() ? field.substr(at, 2) : std::string());
    if (!value)
        throw std::runtime_error(where + ": no number at character " + std::to_string(at + 1) + " of " + field);
    return int(*value);
}

// Every data line of one file, in file order, with the fields of `columns` converted.
std::vector<PlainReading> plainFile(const std::string& path, ColumnSet columns)
{
    const std::vector<std::string> lines = splitAt(test::fileBytes(QString::fromStdString(path)).toStdString(), '\n');
    int F1_loc = -1;
    for (const std::string& line : lines) {
        if (!holds(line, ",Flash1 Distance,"))
            continue;
        const std::vector<std::string> names = splitAt(line, ',');
        for (std::size_t i = 0; i < names.size() && F1_loc < 0; ++i)
            if (names[i] == "Flash1 Distance")
                F1_loc = int(i);
        break;
    }
    if (F1_loc < 0)
        throw std::runtime_error(path + ": no header line");

    std::vector<PlainReading> readings;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (!holds(lines[n], ",DATA:,"))
            continue;
        const std::string where = path + " line " + std::to_string(n + 1);
        const std::vector<std::string> fields = splitAt(lines[n], ',');
        const auto number = [&](int index) {
            if (index < 0 || std::size_t(index) >= fields.size())
                throw std::runtime_error(where + ": no field " + std::to_string(index));
            const auto value = parseReal(fields[std::size_t(index)]);
            if (!value)
                throw std::runtime_error(where + ": field " + std::to_string(index) + " is no number");
            return *value;
        };
        PlainReading r;
        r.when = {2000 + group(fields.at(0), 6, where), group(fields[0], 3, where), group(fields[0], 0, where),
                  group(fields.at(1), 0, where), group(fields[1], 3, where), group(fields[1], 6, where)};
        const auto time = instantOf(r.when);
        if (!time)
            throw std::runtime_error(where + ": no such date and time");
        r.time = *time;
        if (columns == ColumnSet::Warnings) {
            r.level = number(F1_loc - 6);
            r.flag = number(F1_loc - 5);
        } else {
            for (int slot = 0; slot < 4; ++slot) {
                r.distance[std::size_t(slot)] = number(F1_loc + 5 * slot);
                r.direction[std::size_t(slot)] = number(F1_loc + 5 * slot + 1);
            }
        }
        readings.push_back(r);
    }
    return readings;
}

// Every reading of the window, in reading order.
std::vector<PlainReading> plainRead(const QString& folder, const QStringList& files, ColumnSet columns,
                                    Instant t_start, Instant t_end)
{
    std::vector<PlainReading> all;
    for (const QString& name : files)
        for (const PlainReading& r : plainFile(QDir(folder).filePath(name).toStdString(), columns))
            all.push_back(r);
    std::vector<PlainReading> window;
    for (const PlainReading& r : all)
        if (t_start <= r.time && r.time <= t_end)
            window.push_back(r);
    return window;
}

std::int64_t truncated(double value) { return std::int64_t(std::trunc(value)); }

// A direction as Python's float(int(value)) gives it: whole, any magnitude, never -0.
double wholeDirection(double value) { return value == 0 || std::abs(value) < 1 ? 0.0 : std::trunc(value); }

// The series the charts need: every reading counted, only those that show
// something kept (a level from 1 to 3 or a flag; a flash in any slot).
ArchiveSeries expectedSeries(const std::vector<PlainReading>& window, ColumnSet columns)
{
    ArchiveSeries s;
    s.readingCount = std::int64_t(window.size());
    for (const PlainReading& r : window) {
        if (columns == ColumnSet::Warnings) {
            const auto level = std::int32_t(truncated(r.level)), flag = std::int32_t(truncated(r.flag));
            if ((level < 1 || level > 3) && flag == 0)
                continue;
            s.datelist.push_back(r.time);
            s.warning_indi.push_back(level);
            s.warning_flag.push_back(flag);
            continue;
        }
        s.largestDistance = std::max(s.largestDistance.value_or(r.distance[0]), r.distance[0]);
        if (r.distance == std::array<double, 4>{})
            continue;
        s.datelist.push_back(r.time);
        s.distance.push_back(r.distance[0]);
        s.distance2.push_back(r.distance[1]);
        s.distance3.push_back(r.distance[2]);
        s.distance4.push_back(r.distance[3]);
        s.direction.push_back(wholeDirection(r.direction[0]));
        s.direction2.push_back(wholeDirection(r.direction[1]));
        s.direction3.push_back(wholeDirection(r.direction[2]));
        s.direction4.push_back(wholeDirection(r.direction[3]));
    }
    return s;
}

// A field of the detail file. The generator writes whole numbers only, so
// the plain writer needs no more than "<integer>.0".
std::string detailField(double value)
{
    if (value != std::trunc(value) || std::abs(value) >= 1e15)
        throw std::runtime_error("the plain detail writer only knows whole numbers, not " + std::to_string(value));
    return std::to_string(std::int64_t(value)) + ".0";
}

std::string expectedDetailBytes(const std::vector<PlainReading>& window)
{
    std::string bytes = "YYYY,MM,DD,HH,MN,SS,Distance,Direction,Distance2,Direction2,Distance3,Direction3,"
                        "Distance4,Direction4,\r\n";
    for (const PlainReading& r : window) {
        if (r.distance[0] == 0)
            continue;
        const CalendarTime& w = r.when;
        std::vector<double> row{double(w.year), double(w.month), double(w.day),
                                double(w.hour), double(w.minute), double(w.second)};
        for (std::size_t slot = 0; slot < 4; ++slot) {
            row.push_back(r.distance[slot]);
            row.push_back(wholeDirection(r.direction[slot]));
        }
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (i > 0)
                bytes += ',';
            bytes += detailField(row[i]);
        }
        bytes += "\r\n";
    }
    return bytes;
}

// ---- Comparison ----

template <typename T>
void expectSameColumn(const char* name, const std::vector<T>& actual, const std::vector<T>& expected)
{
    ASSERT_EQ(actual.size(), expected.size()) << "readings in column " << name;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (actual[i] == expected[i])
            continue;
        ADD_FAILURE() << "column " << name << " differs first at reading " << i << " of " << actual.size() << ": "
                      << actual[i] << ", expected " << expected[i];
        return;
    }
}

void expectSameColumn(const char* name, const std::vector<Instant>& actual, const std::vector<Instant>& expected)
{
    std::vector<std::int64_t> a, e;
    for (Instant t : actual)
        a.push_back(t.seconds);
    for (Instant t : expected)
        e.push_back(t.seconds);
    expectSameColumn(name, a, e);
}

void expectSameSeries(const ArchiveSeries& actual, const ArchiveSeries& expected)
{
    EXPECT_EQ(actual.readingCount, expected.readingCount);
    EXPECT_EQ(actual.largestDistance, expected.largestDistance);
    expectSameColumn("datelist", actual.datelist, expected.datelist);
    expectSameColumn("warning_indi", actual.warning_indi, expected.warning_indi);
    expectSameColumn("warning_flag", actual.warning_flag, expected.warning_flag);
    expectSameColumn("distance", actual.distance, expected.distance);
    expectSameColumn("distance2", actual.distance2, expected.distance2);
    expectSameColumn("distance3", actual.distance3, expected.distance3);
    expectSameColumn("distance4", actual.distance4, expected.distance4);
    expectSameColumn("direction", actual.direction, expected.direction);
    expectSameColumn("direction2", actual.direction2, expected.direction2);
    expectSameColumn("direction3", actual.direction3, expected.direction3);
    expectSameColumn("direction4", actual.direction4, expected.direction4);
}

void expectSameBytes(const QByteArray& actual, const std::string& expected)
{
    const std::string a = actual.toStdString();
    if (a == expected)
        return;
    std::size_t at = 0;
    while (at < a.size() && at < expected.size() && a[at] == expected[at])
        ++at;
    const std::size_t lineStart = expected.rfind('\n', at) == std::string::npos ? 0 : expected.rfind('\n', at) + 1;
    ADD_FAILURE() << "detail file differs at byte " << at << " (" << a.size() << " bytes, expected "
                  << expected.size() << "); expected line: " << expected.substr(lineStart, 120)
                  << "\nwritten: " << a.substr(lineStart, 120);
}

// ---- Generated archives ----

struct Archive {
    const char* start;  // YYYY-MM-DD
    const char* days;
    const char* seed;
    const char* f1Index;
};

// Three days from 30 June: listed 01/07, 02/07, 30/06, so reading order is not time order.
constexpr Archive summer{"2023-06-30", "3", "1", "20"};
// Around a leap day, with "Flash1 Distance" at the smallest index the layout allows.
constexpr Archive leapDay{"2024-02-28", "3", "2", "9"};

class GeneratedArchives {
public:
    // The folder holding `archive`, generated on first use.
    QString folder(const Archive& archive)
    {
        const QString name = QString("%1-%2-%3-%4").arg(archive.start, archive.days, archive.seed, archive.f1Index);
        if (made_.contains(name))
            return made_[name];
        const QString out = dir_.filePath(name);
        QProcess gen;
        gen.start(KEP_ARCHIVE_GEN_PATH, {"--out", out, "--start", archive.start, "--days", archive.days, "--seed",
                                         archive.seed, "--f1-index", archive.f1Index});
        if (!gen.waitForFinished(120000) || gen.exitStatus() != QProcess::NormalExit || gen.exitCode() != 0)
            throw std::runtime_error("kep-archive-gen failed: " + gen.readAllStandardError().toStdString());
        return made_[name] = out;
    }

private:
    QTemporaryDir dir_;
    QMap<QString, QString> made_;
};

struct Case {
    const char* name;
    const Archive* archive;
    CalendarTime start, end;
    QStringList files;  // the selection, in reading order
    bool flashes;       // whether the window holds flashes; every window holds warnings or flags
};

std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.name; }

class ReaderGuard : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { archives = new GeneratedArchives; }
    static void TearDownTestSuite()
    {
        delete archives;
        archives = nullptr;
    }
    static GeneratedArchives* archives;
};

GeneratedArchives* ReaderGuard::archives = nullptr;

TEST_P(ReaderGuard, FastReaderGivesWhatThePlainRulesGive)
{
    const Case& c = GetParam();
    const QString folder = archives->folder(*c.archive);
    const Instant t_start = *instantOf(c.start), t_end = *instantOf(c.end);
    // The files the actions would read; a wrong list here would make the comparison hollow.
    ASSERT_EQ(selectFiles(scanCandidates(folder + "/"), t_start, t_end), c.files);

    for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes}) {
        SCOPED_TRACE(columns == ColumnSet::Warnings ? "warning columns" : "flash columns");
        const std::vector<PlainReading> window = plainRead(folder, c.files, columns, t_start, t_end);
        const ArchiveSeries expected = expectedSeries(window, columns);
        // The windows are chosen so that there is something to compare.
        EXPECT_GT(expected.readingCount, 0);
        EXPECT_EQ(expected.size() > 0, columns == ColumnSet::Warnings || c.flashes);

        const ArchiveSeries actual = readArchive(folder + "/", c.files, TextEncoding::utf8(), columns, t_start, t_end);
        expectSameSeries(actual, expected);
        if (columns == ColumnSet::Flashes)
            expectSameBytes(flashDetailBytes(actual), expectedDetailBytes(window));
    }
}

INSTANTIATE_TEST_SUITE_P(
    GeneratedArchive, ReaderGuard,
    ::testing::Values(
        Case{"WholeArchiveInListingOrder", &summer, {2023, 6, 30, 0, 0, 0}, {2023, 7, 2, 23, 59, 0},
             {"KEP_DATA_010723.CSV", "KEP_DATA_020723.CSV", "KEP_DATA_300623.CSV"}, true},
        Case{"MidDayStartReadsTheEarlierFile", &summer, {2023, 7, 2, 16, 30, 0}, {2023, 7, 2, 19, 45, 0},
             {"KEP_DATA_010723.CSV", "KEP_DATA_020723.CSV"}, true},
        // The file before 30 June in the listing is that of 2 July: converted, none of it kept.
        Case{"EarlierFileInListingIsLaterByDate", &summer, {2023, 6, 30, 19, 30, 0}, {2023, 6, 30, 23, 59, 0},
             {"KEP_DATA_020723.CSV", "KEP_DATA_300623.CSV"}, true},
        Case{"AcrossTheLeapDay", &leapDay, {2024, 2, 28, 13, 7, 0}, {2024, 3, 1, 2, 30, 0},
             {"KEP_DATA_010324.CSV", "KEP_DATA_280224.CSV", "KEP_DATA_290224.CSV"}, true},
        Case{"LeapDayAfternoon", &leapDay, {2024, 2, 29, 12, 0, 0}, {2024, 2, 29, 18, 0, 0},
             {"KEP_DATA_280224.CSV", "KEP_DATA_290224.CSV"}, true},
        // Flags of a self-test and no flash: the largest distance is 0, not missing.
        Case{"QuietHoursWithoutFlashes", &leapDay, {2024, 3, 1, 2, 0, 0}, {2024, 3, 1, 5, 0, 0},
             {"KEP_DATA_010324.CSV"}, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kep
