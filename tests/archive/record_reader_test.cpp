// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/failure.h"
#include "archive/record_reader.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    }
    bool cancelled() const override { return told.size() >= cancelAfter_; }

    std::vector<std::size_t> told;
    std::vector<std::size_t> totals;

private:
    std::size_t cancelAfter_;
};

TEST_F(RecordReader, AWatchHearsEachFileAndMayStopTheRead)
{
    QStringList files;
    for (int day = 10; day < 30; ++day) {
        const std::string dd = std::to_string(day);
        files.append(QString::fromStdString("KEP_DATA_" + dd + "0314.CSV"));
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
    write(dir.filePath("KEP_DATA_060314.CSV"), "");
    ASSERT_TRUE(QDir(dir.path()).mkdir("KEP_DATA_070314.CSV"));
#ifndef _WIN32
    ASSERT_EQ(mkfifo(QFile::encodeName(dir.filePath("KEP_DATA_080314.CSV")).constData(), 0600), 0);
#endif
    ASSERT_TRUE(QFile::link(dir.filePath("nowhere"), dir.filePath("KEP_DATA_090314.CSV")));

    EXPECT_NE(failure({"KEP_DATA_050314.CSV"}).find("KEP_DATA_050314.CSV, line 2: the flash 1 distance"),
              std::string::npos);
    EXPECT_NE(failure({"KEP_DATA_060314.CSV"}).find("KEP_DATA_060314.CSV, no header"), std::string::npos);
    // A folder and a FIFO are refused without being opened: reading a FIFO would block.
    EXPECT_NE(failure({"KEP_DATA_070314.CSV"}).find("not a regular file"), std::string::npos);
#ifndef _WIN32
    EXPECT_NE(failure({"KEP_DATA_080314.CSV"}).find("not a regular file"), std::string::npos);
#endif
    EXPECT_NE(failure({"KEP_DATA_090314.CSV"}).find("KEP_DATA_090314.CSV"), std::string::npos);
    EXPECT_NE(failure({"KEP_DATA_100314.CSV"}).find("KEP_DATA_100314.CSV"), std::string::npos);

    // Files are read side by side, yet the first failure in reading order is the one told.
    write(dir.filePath("KEP_DATA_040314.CSV"), header + line("04/03/14", "10:00:00", "0", "1"));
    for (int repeat = 0; repeat < 20; ++repeat)
        EXPECT_EQ(failure({"KEP_DATA_040314.CSV", "KEP_DATA_060314.CSV", "KEP_DATA_050314.CSV"}).substr(0, 19),
                  "KEP_DATA_060314.CSV");
}

} // namespace
} // namespace kep
