// SPDX-License-Identifier: GPL-3.0-or-later
// Whatever a detector, a USB stick or a person left in the archive folder,
// kep-plot ends the action with its message, or keeps the last progress
// message and names the reason on standard error, and never crashes or hangs.
// Run as a child process so that a crash or a hang is a failed case, not a
// lost test run.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

namespace {

using kep::test::ChildRun;
using kep::test::runChild;
using kep::test::usualFlash1At;

// Lines without their ends: each case ends them its own way. The last field
// of a reading is the flash 4 direction.
const QByteArray header = QByteArray::fromStdString(kep::test::headerLine(usualFlash1At, ""));

QByteArray reading(const char* time, const char* level, const QByteArray& distance1, const char* distance2 = "0",
                   const char* date = "05/03/14")
{
    return QByteArray::fromStdString(kep::test::dataLine(
        {date, time, level, "0", {distance1.toStdString(), distance2, "0", "0"}, {"90", "45", "0", "0"}},
        usualFlash1At, ""));
}

// Three readings at 10:15:30, 10:16:30 and 11:00:00 on `date`, with three
// flashes between them; `end` ends every line.
QByteArray goodDay(const QByteArray& end, const char* date = "05/03/14")
{
    return "KEP-5XX log" + end + header + end + reading("10:15:30", "3", "1234", "500", date) + end
           + reading("10:16:30", "1", "0", "0", date) + end + reading("11:00:00", "2", "700", "0", date) + end;
}

// The window's day before, with readings outside the window.
const QByteArray dayBefore = goodDay("\r\n", "04/03/14");

struct ArchiveCase {
    const char* name;
    // Fills the archive folder; the window's day is 5 March 2014, so
    // KEP_DATA_050314.CSV and the file listed before it are read.
    std::function<void(const QString& archive)> fill;
    const char* action;  // "warnings" or "flashes"
    int exitCode;        // 0 success, 1 a foreseen message, 2 an unexpected failure
    const char* lastLine;
    const char* reason;  // in the standard error: of an unexpected failure, or a note

    friend void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }
};

// `path` as the file system's bytes, which need not be text.
void writeFile(const QByteArray& path, const QByteArray& bytes)
{
    std::ofstream file(path.constData(), std::ios::binary);
    file.write(bytes.constData(), bytes.size());
    ASSERT_TRUE(file.good()) << path.constData();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    writeFile(QFile::encodeName(path), bytes);
}

// The day before, readable, and the window's day as `day` bytes.
std::function<void(const QString&)> dayFile(QByteArray day)
{
    return [day](const QString& archive) {
        writeFile(archive + "/KEP_DATA_040314.CSV", dayBefore);
        writeFile(archive + "/KEP_DATA_050314.CSV", day);
    };
}

// The day before, readable, and whatever `make` puts at the window's day's name.
std::function<void(const QString&)> dayEntry(std::function<void(const QByteArray& path)> make)
{
    return [make](const QString& archive) {
        writeFile(archive + "/KEP_DATA_040314.CSV", dayBefore);
        make(QFile::encodeName(archive + "/KEP_DATA_050314.CSV"));
    };
}

const char* const flashesDone = "Plotting and csv file complete (3 flashes, 3 plotted)";

QByteArray hundredMegabyteLine()
{
    return QByteArray(100 << 20, 'x');
}

const ArchiveCase archiveCases[] = {
    {"crlf line ends", dayFile(goodDay("\r\n")), "flashes", 0, flashesDone, ""},
    {"lf line ends", dayFile(goodDay("\n")), "flashes", 0, flashesDone, ""},
    // A line is one once its line feed is written: the last reading is left out, with a note.
    {"mixed line ends and no end on the last line",
     dayFile("log\n" + header + "\r\n" + reading("10:15:30", "3", "1234", "500") + "\n"
             + reading("10:16:30", "1", "0") + "\r\n" + reading("11:00:00", "2", "700")),
     "flashes", 0, "Plotting and csv file complete (2 flashes, 2 plotted)",
     "note: KEP_DATA_050314.CSV ends in 95 bytes without a line feed (a line being written?); they are left out\n"},
    // A carriage return alone ends no line: the whole file is bytes after the last line feed, and gives nothing.
    {"cr line ends", dayFile(goodDay("\r")), "flashes", 0, "Plotting and csv file complete (0 flashes, 0 plotted)",
     "without a line feed (lines ended by a carriage return alone?); they are left out\n"
     "note: KEP_DATA_050314.CSV holds no header line and no data line; it is left out\n"},
    // Followed by a line feed, the carriage returns make one line, which fails on its date.
    {"cr line ends and a last line feed", dayFile(goodDay("\r") + "\n"), "flashes", 2, "Processing...",
     "KEP_DATA_050314.CSV, line 1: the date \"KEP-5XX log\rDate\" is not DD/MM/YY"},
    {"header after the data", dayFile(reading("10:15:30", "3", "1234", "500") + "\n" + reading("11:00:00", "2", "700")
                                      + "\n" + header + "\n"),
     "flashes", 0, flashesDone, ""},
    // Only the first header counts: the second would put slot 1 at field 3 and find no flash.
    {"header repeated later with another layout", dayFile(goodDay("\r\n") + "Date,Time,Kind,Flash1 Distance,x\r\n"),
     "flashes", 0, flashesDone, ""},
    {"empty file", dayFile(""), "warnings", 0, "Plotting complete",
     "note: KEP_DATA_050314.CSV is empty; it is left out\n"},
    {"no header line", dayFile(reading("10:15:30", "3", "1234") + "\r\n"), "warnings", 2, "Processing...",
     "no header line"},
    {"nul bytes in a line that is no record", dayFile(goodDay("\r\n") + QByteArray("\0\0\0,\0\r\n", 7)), "flashes", 0,
     flashesDone, ""},
    {"nul byte in a flash field", dayFile(goodDay("\r\n") + reading("11:30:00", "0", QByteArray("12\0", 3)) + "\r\n"),
     "flashes", 2, "Processing...", "flash 1 distance"},
    {"nul byte in a flash field read for warnings",
     dayFile(goodDay("\r\n") + reading("11:30:00", "0", QByteArray("12\0", 3)) + "\r\n"), "warnings", 0,
     "Plotting complete", ""},
    // Made only when the case runs.
    {"100 MB line without a line feed",
     [](const QString& archive) { dayFile(goodDay("\r\n") + hundredMegabyteLine())(archive); }, "flashes", 0,
     flashesDone, "ends in 104857600 bytes without a line feed"},
    {"100 MB data line without a line feed",
     [](const QString& archive) {
         dayFile(goodDay("\r\n") + reading("11:30:00", "1", "5") + hundredMegabyteLine())(archive);
     },
     "flashes", 0, flashesDone, "ends in 104857693 bytes without a line feed"},
    {"100 MB data line",
     [](const QString& archive) {
         dayFile(goodDay("\r\n") + reading("11:30:00", "1", "5") + hundredMegabyteLine() + "\n")(archive);
     },
     "flashes", 2, "Processing...", "flash 4 direction"},
    {"bytes not valid in the encoding", dayFile(goodDay("\r\n") + "note: \xff\xfe\r\n"), "warnings", 2,
     "Processing...", "line 6: the text is not valid UTF-8"},
    {"valid UTF-8 beyond ASCII", dayFile("Station \xc3\xa9t\xc3\xa9 \xe2\x9a\xa1\r\n" + goodDay("\r\n")), "flashes", 0,
     flashesDone, ""},
    {"window's file is a folder", dayEntry([](const QByteArray& path) { ASSERT_EQ(mkdir(path, 0755), 0); }),
     "warnings", 2, "Processing...", "not a regular file"},
    {"window's file is a fifo", dayEntry([](const QByteArray& path) { ASSERT_EQ(mkfifo(path, 0644), 0); }),
     "flashes", 2, "Processing...", "not a regular file"},
    {"window's file is a dangling link",
     dayEntry([](const QByteArray& path) { ASSERT_EQ(symlink("gone.CSV", path), 0); }), "warnings", 2,
     "Processing...", "KEP_DATA_050314.CSV\": No such file or directory"},
    // Root reads any file whatever its mode; a link to itself cannot be opened by anyone.
    {"window's file cannot be opened",
     dayEntry([](const QByteArray& path) { ASSERT_EQ(symlink("KEP_DATA_050314.CSV", path), 0); }), "warnings", 2,
     "Processing...", "KEP_DATA_050314.CSV\": Too many levels of symbolic links"},
    {"day before is a fifo",
     [](const QString& archive) {
         ASSERT_EQ(mkfifo(QFile::encodeName(archive + "/KEP_DATA_040314.CSV"), 0644), 0);
         writeFile(archive + "/KEP_DATA_050314.CSV", goodDay("\r\n"));
     },
     "warnings", 2, "Processing...", "KEP_DATA_040314.CSV\": it is not a regular file"},
    {"only folders and fifos that are no candidates",
     [](const QString& archive) {
         ASSERT_TRUE(QDir(archive).mkdir("KEP_DATA_050314"));
         ASSERT_EQ(mkfifo(QFile::encodeName(archive + "/KEP_DATA_050314.csv"), 0644), 0);
     },
     "warnings", 1, "No KEP data CSV files in this folder", ""},
    // A name that is no text in the encoding cannot be spelled again to open
    // the file: the action ends as for a file that cannot be opened.
    {"name not valid in the encoding",
     [](const QString& archive) {
         writeFile(archive + "/KEP_DATA_040314.CSV", dayBefore);
         writeFile(QFile::encodeName(archive) + "/KEP_DATA_050314 \xff.CSV", goodDay("\r\n"));
     },
     "flashes", 2, "Processing...", "KEP_DATA_050314 \ufffd.CSV"},
};

// kep-plot on the window 10:00 to 12:00 of 5 March 2014, in the UTF-8 locale.
ChildRun runKepPlot(const QString& dir, const QStringList& options)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    return runChild(KEP_PLOT_PATH,
                    options + QStringList{"--archive", dir + "/archive", "--output", dir + "/out", "--start",
                                          "2014 03 05 10 00", "--end", "2014 03 05 12 00"},
                    dir, environment);
}

class ArchiveFaults : public ::testing::TestWithParam<ArchiveCase> {
protected:
    QTemporaryDir dir;

    QString archive() const { return dir.filePath("archive"); }

    // Also removes names that are no text, which QTemporaryDir cannot spell.
    void TearDown() override { std::filesystem::remove_all(QFile::encodeName(dir.path()).toStdString()); }
};

TEST_P(ArchiveFaults, EndsWithItsMessageOrTheReason)
{
    const ArchiveCase& c = GetParam();
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    c.fill(archive());
    if (HasFatalFailure())
        return;

    const ChildRun r = runKepPlot(dir.path(), {c.action, "--max-range", "50"});
    ASSERT_TRUE(r.finished) << "still running";
    EXPECT_EQ(r.exitCode, c.exitCode) << r.errors.toStdString();
    EXPECT_EQ(r.lastLine().toStdString(), c.lastLine);
    EXPECT_TRUE(r.errors.contains(c.reason)) << r.errors.toStdString();
    // A chart only after the reading succeeded.
    const QString chart = dir.filePath(QString("out/KEP5XX_") + (c.action == QLatin1String("warnings")
                                                                      ? "warning_flags_05-03-2014.png"
                                                                      : "csv_flashes_with_time_05-03-2014.png"));
    EXPECT_EQ(QFile::exists(chart), c.exitCode == 0);
}

INSTANTIATE_TEST_SUITE_P(Folder, ArchiveFaults, ::testing::ValuesIn(archiveCases),
                         [](const ::testing::TestParamInfo<ArchiveCase>& info) {
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Ten thousand day files, 27 years of them, from which the window takes two.
TEST(ArchiveFolder, TenThousandFilesSelectTheWindowsDays)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    const std::int64_t first = std::int64_t(QDate(2000, 1, 1).toJulianDay());
    for (std::int64_t day = first; day < first + 10000; ++day) {
        const QDate date = QDate::fromJulianDay(day);
        const QByteArray bytes = date == QDate(2014, 3, 5) ? goodDay("\r\n") : header + "\r\n";
        writeFile(dir.filePath("archive/KEP_DATA_" + date.toString("ddMMyy") + ".CSV"), bytes);
    }
    ASSERT_EQ(QDir(dir.filePath("archive")).entryList(QDir::Files).size(), 10000);

    const ChildRun r = runKepPlot(dir.path(), {"flashes", "--max-range", "50"});
    ASSERT_TRUE(r.finished) << "still running";
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lastLine().toStdString(), flashesDone);
}

// FIFOs standing at the output files' names are replaced like any file, never opened.
TEST(OutputFolder, FifosAtTheOutputNamesAreReplaced)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    writeFile(dir.filePath("archive/KEP_DATA_050314.CSV"), goodDay("\r\n"));
    const QString chart = dir.filePath("out/KEP5XX_csv_flashes_with_time_05-03-2014.png");
    const QString detail = dir.filePath("out/KEP5XX CSV extracted flashes 05-03-2014.csv");
    for (const QString& path : {chart, detail})
        ASSERT_EQ(mkfifo(QFile::encodeName(path), 0644), 0);

    const ChildRun r = runKepPlot(dir.path(), {"flashes", "--max-range", "50"});
    ASSERT_TRUE(r.finished) << "still running";
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lastLine().toStdString(), flashesDone);
    EXPECT_TRUE(QFileInfo(chart).isFile());
    EXPECT_TRUE(QFileInfo(detail).isFile());
}

} // namespace

namespace {

// The largest resident memory of any child this process waited for, in MB.
double largestChildMb()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// A file written a megabyte at a time: `parts` in order, each `repeat`
// times its `unit`.
struct Stretch {
    QByteArray unit;
    qsizetype repeat = 1;
};

void writeInParts(const QString& path, const std::vector<Stretch>& parts)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const Stretch& part : parts) {
        const QByteArray megabyte = part.unit.repeated(std::max<qsizetype>(1, (1 << 20) / part.unit.size()));
        const qsizetype perMegabyte = megabyte.size() / part.unit.size();
        for (qsizetype left = part.repeat; left > 0; left -= perMegabyte) {
            const QByteArray bytes = left >= perMegabyte ? megabyte : part.unit.repeated(left);
            ASSERT_EQ(file.write(bytes), bytes.size());
        }
    }
}

// A line of 50 MB, whatever it holds and wherever it stands, takes about the
// memory of its bytes while it is read, checked or left out: no more than
// twice its size above what the same runs take on the day without it. Each
// case runs in its own process (ctest runs each test alone), so the children
// measured are these runs' own. The files are written a megabyte at a time:
// a child started by vfork counts this process's own largest memory as its
// own.
TEST(LongLines, TakeAboutTheMemoryOfTheirBytes)
{
    constexpr qsizetype fifty = 50 << 20;
    QByteArray garbage(251, '\0');
    for (int i = 0; i < 251; ++i)
        garbage[i] = char(i == '\n' ? ' ' : i);
    const QByteArray day = goodDay("\r\n");
    const struct {
        const char* name;
        std::vector<Stretch> parts;
    } rows[] = {
        {"a day as usual", {{day}}},
        {"a 50 MB line without a line feed", {{day}, {"x", fifty}}},
        {"a 50 MB line of binary garbage", {{day}, {garbage, fifty / 251}, {"\r\n"}}},
        {"a 50 MB data line", {{day}, {reading("11:30:00", "1", "5")}, {"x", fifty}, {"\r\n"}}},
        // The first header, whose "Flash1 Distance" stands after 50 million commas: a size read from the file.
        {"a 50 MB header line", {{",", fifty}, {"Flash1 Distance,x\r\n"}, {day}}},
    };
    double usual = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive") && QDir(dir.path()).mkpath("out"));
        writeInParts(dir.filePath("archive/KEP_DATA_050314.CSV"), row.parts);
        // The children in growing order: the largest so far is the last one's.
        for (const char* action : {"flashes", "check"}) {
            const QString archive = dir.filePath("archive");
            const ChildRun r = std::string_view(action) == "check"
                                   ? runChild(KEP_PLOT_PATH, {"check", "--archive", archive}, dir.path())
                                   : runKepPlot(dir.path(), {QString(action)});
            ASSERT_TRUE(r.finished);
            EXPECT_NE(r.exitCode, -1) << r.errors.toStdString();
        }
        const double largest = largestChildMb();
        if (usual == 0)
            usual = largest;
        else
            EXPECT_LT(largest - usual, 2 * 50) << largest << " MB where the usual day takes " << usual << " MB";
    }
}

} // namespace
