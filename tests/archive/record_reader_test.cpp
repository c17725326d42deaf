// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "archive/file_bytes.h"
#include "archive/record_parser.h"
#include "archive/record_reader.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <numeric>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace kep {
namespace {

const std::string header = test::headerLine();

std::string line(const char* date, const char* time, const char* flag, const char* distance)
{
    return test::dataLine({.date = date, .time = time, .flag = flag, .distance = {distance, "0", "0", "0"}});
}

void write(const QString& path, const std::string& bytes)
{
    test::writeFile(path, QByteArray::fromStdString(bytes));
}

class RecordReader : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.path() + "/"; }
    const Instant from = *instantOf({2014, 3, 5, 0, 0, 0});
    const Instant to = *instantOf({2014, 3, 6, 23, 59, 0});

    std::string failure(const QStringList& files)
    {
        try {
            readArchive(folder(), files, TextEncoding::utf8(), ColumnSet::Flashes, from, to);
        } catch (const Failure& error) {
            return error.what();
        }
        return "no error";
    }
};

TEST_F(RecordReader, ReadsFilesInTheGivenOrder)
{
    write(dir.filePath("KEP_DATA_060314.CSV"), header + line("06/03/14", "00:00:05", "1", "600"));
    write(dir.filePath("KEP_DATA_050314.CSV"),
          header + line("05/03/14", "23:59:59", "2", "500") + line("04/03/14", "23:00:00", "0", "400"));
    const ArchiveSeries series = readArchive(folder(), {"KEP_DATA_060314.CSV", "KEP_DATA_050314.CSV"},
                                             TextEncoding::utf8(), ColumnSet::Flashes, from, to);
    EXPECT_EQ(series.distance, (std::vector<double>{600, 500}));
    EXPECT_EQ(series.largestDistance, 600.0);
}

// Stands in for a window that shows the read's progress and may cancel it.
class CountingWatch : public ReadWatch {
public:
    explicit CountingWatch(std::size_t cancelAfter) : cancelAfter_(cancelAfter) {}
    void filesRead(std::size_t done, std::size_t total) override
    {
        told.push_back(done);
        totals.push_back(total);
        ++filesTold_;
    }
    // Asked on the reading threads while another may be told of a file.
    bool cancelled() const override { return filesTold_ >= cancelAfter_; }

    std::vector<std::size_t> told;
    std::vector<std::size_t> totals;

private:
    std::size_t cancelAfter_;
    std::atomic<std::size_t> filesTold_{0};
};

TEST_F(RecordReader, AWatchHearsEachFileAndMayStopTheRead)
{
    QStringList files;
    for (int day = 10; day < 30; ++day) {
        const std::string dd = std::to_string(day);
        files.append(QStringLiteral("KEP_DATA_") + QString::number(day) + QStringLiteral("0314.CSV"));
        write(dir.filePath(files.last()), header + line((dd + "/03/14").c_str(), "10:00:00", "0", "600"));
    }
    const Instant march = *instantOf({2014, 3, 1, 0, 0, 0});
    const Instant april = *instantOf({2014, 4, 1, 0, 0, 0});

    CountingWatch whole(files.size() + 1);
    const auto read = readArchive(folder(), files, TextEncoding::utf8(), ColumnSet::All, march, april, whole);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->size(), 20u);
    std::vector<std::size_t> counted(20);
    std::iota(counted.begin(), counted.end(), 1);
    EXPECT_EQ(whole.told, counted);
    EXPECT_EQ(whole.totals, std::vector<std::size_t>(20, 20));

    // Cancelled after the third file: no file is started after the threads see it.
    CountingWatch early(3);
    EXPECT_FALSE(readArchive(folder(), files, TextEncoding::utf8(), ColumnSet::All, march, april, early));
    EXPECT_LT(early.told.size(), files.size());
}

TEST_F(RecordReader, FailuresNameTheFile)
{
    write(dir.filePath("KEP_DATA_050314.CSV"), header + line("05/03/14", "10:00:00", "0", "x"));
    write(dir.filePath("KEP_DATA_060314.CSV"), line("06/03/14", "10:00:00", "0", "1"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("KEP_DATA_070314.CSV"));
#ifndef _WIN32  // FIFOs and symbolic links are POSIX files
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("KEP_DATA_080314.CSV")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("KEP_DATA_090314.CSV")));
#endif

    EXPECT_NE(failure({"KEP_DATA_050314.CSV"}).find("KEP_DATA_050314.CSV, line 2: the flash 1 distance"),
              std::string::npos);
    EXPECT_NE(failure({"KEP_DATA_060314.CSV"}).find("KEP_DATA_060314.CSV, no header"), std::string::npos);
    // A folder and a FIFO are refused without being opened: reading a FIFO would block.
    EXPECT_NE(failure({"KEP_DATA_070314.CSV"}).find("not a regular file"), std::string::npos);
#ifndef _WIN32
    EXPECT_NE(failure({"KEP_DATA_080314.CSV"}).find("not a regular file"), std::string::npos);
    EXPECT_NE(failure({"KEP_DATA_090314.CSV"}).find("KEP_DATA_090314.CSV"), std::string::npos);
#endif
    EXPECT_NE(failure({"KEP_DATA_100314.CSV"}).find("KEP_DATA_100314.CSV"), std::string::npos);

    // Files are read side by side, yet the first failure in reading order is the one told.
    write(dir.filePath("KEP_DATA_040314.CSV"), header + line("04/03/14", "10:00:00", "0", "1"));
    for (int repeat = 0; repeat < 20; ++repeat)
        EXPECT_EQ(failure({"KEP_DATA_040314.CSV", "KEP_DATA_060314.CSV", "KEP_DATA_050314.CSV"}).substr(0, 19),
                  "KEP_DATA_060314.CSV");
}

// A file's pieces are its lines, whole, in order: joined again at the line
// feeds that end them, and followed by the bytes after the last line feed,
// they are the file.
TEST_F(RecordReader, FilePiecesAreTheFileInWholeLines)
{
    constexpr std::size_t pieceSize = 16;
    const std::vector<std::string> files = {
        "", "\n", "a", "a\n", "a\nb", "0123456789abcde\n", "0123456789abcdef\n", "0123456789abcdef",
        "short\n" + std::string(100, 'x') + "\nend", std::string(40, '\n'),
        "05/03/14,10:15:30\r\n05/03/14,10:15:31\r\n05/03/14,10:15:3",
    };
    for (const std::string& bytes : files) {
        SCOPED_TRACE(bytes);
        write(dir.filePath("file.csv"), bytes);
        FileBuffer buffer;
        FilePieces pieces(dir.filePath("file.csv"), buffer, pieceSize);
        std::string joined;
        while (const auto piece = pieces.next())
            joined += std::string(*piece) + "\n";
        const std::string unended(pieces.unended());
        EXPECT_EQ(unended.find('\n'), std::string::npos);
        EXPECT_EQ(joined + unended, bytes);
    }
}

// The detector may go on with today's file while it is read in pieces: append
// to it, rename it, remove it (on Windows the reader shares writing and
// deletion); the reader reads on, the file it opened to its end.
TEST_F(RecordReader, FilePiecesReadOnWhileTheDetectorAppendsRenamesOrRemovesTheFile)
{
    constexpr std::size_t pieceSize = 16;
    const std::string first = "0123456789abcdef\n";
    const std::string appended = "appended line\n";
    const struct {
        const char* name;
        std::function<bool(const QString& path)> meanwhile;
    } cases[] = {
        {"appended", [](const QString&) { return true; }},
        {"renamed", [this](const QString& path) { return QFile::rename(path, dir.filePath("renamed.csv")); }},
        {"removed", [](const QString& path) { return QFile::remove(path); }},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath("KEP_DATA_050314.CSV");
        write(path, first + first);
        FileBuffer buffer;
        FilePieces pieces(path, buffer, pieceSize);
        const auto piece = pieces.next();
        ASSERT_TRUE(piece.has_value()) << c.name;
        std::string joined = std::string(*piece) + "\n";
        {
            QFile detector(path);
            ASSERT_TRUE(detector.open(QIODevice::Append)) << c.name << ": " << detector.errorString().toStdString();
            ASSERT_EQ(detector.write(appended.data(), qint64(appended.size())), qint64(appended.size())) << c.name;
        }
        ASSERT_TRUE(c.meanwhile(path)) << c.name;
        while (const auto next = pieces.next())
            joined += std::string(*next) + "\n";
        EXPECT_EQ(joined + std::string(pieces.unended()), first + first + appended) << c.name;
        QFile::remove(path);
        QFile::remove(dir.filePath("renamed.csv"));
    }
}

// A file larger than the pieces it is read in: whatever stands where, the
// readings, their notes or the fault are those of the file read whole.
struct LargeFileRow {
    const char* name;
    std::string bytes;
};

TEST_F(RecordReader, ALargeFileReadsAsItsBytesReadWhole)
{
    // About 100 bytes a line: 30,000 lines are three pieces.
    const std::string early = test::dayLines("05/03/14", 0, 15000);
    const std::string late = test::dayLines("05/03/14", 15000, 15000);
    const std::string shorter = line("05/03/14", "23:00:00", "1", "250").substr(40);
    const std::string badNumber = line("05/03/14", "23:00:01", "1", "x");
    const std::vector<LargeFileRow> rows = {
        {"usual", header + early + late},
        {"header after the first piece", early + header + late},
        {"no header", early + late},
        {"a line with fewer fields in a later piece", header + early + shorter + late},
        {"a bad number in a later piece", header + early + badNumber + late},
        {"a bad number first, a line that does not decode last", header + badNumber + early + late + "\xff\r\n"},
        {"a line that does not decode in a later piece", header + early + "caf\xc3\r\n" + late},
        {"a line longer than three pieces", header + early + std::string(3 << 20, 'x') + "\r\n" + late},
        {"no line feed at the end", header + early + late.substr(0, late.size() - 2)},
        {"a data line cut short at the end", header + early + late.substr(0, late.size() - 30)},
    };
    for (const LargeFileRow& row : rows) {
        SCOPED_TRACE(row.name);
        write(dir.filePath("KEP_DATA_050314.CSV"), row.bytes);
        for (const ColumnSet columns : {ColumnSet::Warnings, ColumnSet::Flashes, ColumnSet::All}) {
            std::string expectedFault = "no error";
            ArchiveSeries expected;
            try {
                expected = parseRecords(row.bytes, TextEncoding::utf8(), columns, from, to);
            } catch (const Failure& error) {
                expectedFault = std::string("KEP_DATA_050314.CSV, ") + error.what();
            }
            try {
                const ArchiveSeries read
                    = readArchive(folder(), {"KEP_DATA_050314.CSV"}, TextEncoding::utf8(), columns, from, to);
                ASSERT_EQ(expectedFault, "no error");
                EXPECT_EQ(read.readingCount, expected.readingCount);
                EXPECT_EQ(read.datelist, expected.datelist);
                EXPECT_EQ(read.warning_indi, expected.warning_indi);
                EXPECT_EQ(read.distance, expected.distance);
                EXPECT_EQ(read.levelRuns.size(), expected.levelRuns.size());
                ASSERT_EQ(read.notes.fieldCounts.size(), expected.notes.fieldCounts.size());
                for (std::size_t i = 0; i < read.notes.fieldCounts.size(); ++i) {
                    EXPECT_EQ(read.notes.fieldCounts[i].firstLine, expected.notes.fieldCounts[i].firstLine);
                    EXPECT_EQ(read.notes.fieldCounts[i].lines, expected.notes.fieldCounts[i].lines);
                }
            } catch (const Failure& error) {
                EXPECT_EQ(error.what(), expectedFault);
            }
        }
    }
}

} // namespace
} // namespace kep
