// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/flash_detail_file.h"
#include "archive/failure.h"
#include "test_support/files.h"
#include "test_support/series.h"

#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace kep {
namespace {

const std::string header =
    "YYYY,MM,DD,HH,MN,SS,Distance,Direction,Distance2,Direction2,Distance3,Direction3,Distance4,Direction4,\r\n";

struct Reading {
    CalendarTime at;
    std::array<double, 4> distances;
    std::array<double, 4> directions;
};

Instant instant(const CalendarTime& t)
{
    return instantOf(t).value();
}

ArchiveSeries flashSeries(const std::vector<Reading>& readings)
{
    std::vector<test::FlashReading> flashes;
    for (const Reading& r : readings)
        flashes.push_back({instant(r.at), r.distances, r.directions});
    return test::flashSeries(flashes);
}

const Reading exampleReading{{2014, 3, 5, 10, 15, 30}, {1234, 0, 0, 0}, {180, 0, 0, 0}};
const std::string exampleRow = "2014.0,3.0,5.0,10.0,15.0,30.0,1234.0,180.0,0.0,0.0,0.0,0.0,0.0,0.0\r\n";

using test::writeFile;

struct RowsCase {
    const char* name;
    std::vector<Reading> readings;
    std::string rows; // expected bytes after the header line
    friend void PrintTo(const RowsCase& c, std::ostream* os) { *os << c.name; }
};

class FlashDetailRows : public testing::TestWithParam<RowsCase> {};

TEST_P(FlashDetailRows, FollowTheSlotOneFlashesInSeriesOrder)
{
    EXPECT_EQ(flashDetailBytes(flashSeries(GetParam().readings)).toStdString(), header + GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FlashDetailRows,
    testing::Values(
        RowsCase{"example_reading", {exampleReading}, exampleRow},
        RowsCase{"no_reading", {}, ""},
        RowsCase{"slot_two_only_gives_no_row", {{{2014, 3, 5, 10, 0, 0}, {0, 500, 0, 0}, {0, 90, 0, 0}}}, ""},
        RowsCase{"negative_zero_is_no_flash", {{{2014, 3, 5, 10, 0, 0}, {-0.0, 500, 0, 0}, {0, 90, 0, 0}}}, ""},
        RowsCase{"all_four_slots",
                 {{{1999, 12, 31, 23, 59, 59}, {1, 2, 3, 4}, {5, 6, 7, 8}}},
                 "1999.0,12.0,31.0,23.0,59.0,59.0,1.0,5.0,2.0,6.0,3.0,7.0,4.0,8.0\r\n"},
        RowsCase{"series_order_not_time_order",
                 {{{2014, 3, 6, 0, 0, 1}, {10, 0, 0, 0}, {1, 0, 0, 0}},
                  {{2014, 3, 5, 0, 0, 2}, {0, 10, 0, 0}, {0, 1, 0, 0}},
                  {{2014, 3, 5, 0, 0, 3}, {20, 0, 0, 0}, {2, 0, 0, 0}}},
                 "2014.0,3.0,6.0,0.0,0.0,1.0,10.0,1.0,0.0,0.0,0.0,0.0,0.0,0.0\r\n"
                 "2014.0,3.0,5.0,0.0,0.0,3.0,20.0,2.0,0.0,0.0,0.0,0.0,0.0,0.0\r\n"},
        RowsCase{"negative_huge_and_fractional",
                 {{{1, 1, 1, 0, 0, 0},
                   {-12.5, 1e20, 0.0001, 1.5e-05},
                   {-90, 9007199254740992, -1, 1.2345678901234568e17}}},
                 "1.0,1.0,1.0,0.0,0.0,0.0,-12.5,-90.0,1e+20,9007199254740992.0,0.0001,-1.0,1.5e-05,"
                 "1.2345678901234568e+17\r\n"},
        RowsCase{"directions_beyond_the_64_bit_range",
                 {{{2014, 3, 5, 10, 0, 0}, {100, 0, 0, 0}, {1e20, -1e20, 9223372036854775808.0, 0}}},
                 "2014.0,3.0,5.0,10.0,0.0,0.0,100.0,1e+20,0.0,-1e+20,0.0,9.223372036854776e+18,0.0,0.0\r\n"},
        RowsCase{"last_calendar_second",
                 {{{9999, 12, 31, 23, 59, 59}, {0.5, 0, 0, 0}, {359, 0, 0, 0}}},
                 "9999.0,12.0,31.0,23.0,59.0,59.0,0.5,359.0,0.0,0.0,0.0,0.0,0.0,0.0\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FlashDetailBytes, RefusesASeriesWithoutTheFlashColumns)
{
    ArchiveSeries warningsOnly;
    warningsOnly.datelist.push_back(instant({2014, 3, 5, 10, 0, 0}));
    warningsOnly.warning_indi.push_back(1);
    warningsOnly.warning_flag.push_back(0);
    EXPECT_THROW(flashDetailBytes(warningsOnly), Failure);
}

TEST(FlashDetailPath, NamesTheFileAfterTheStartDay)
{
    EXPECT_EQ(flashDetailPath("C:/out", instant({2014, 3, 5, 10, 0, 0})),
              QStringLiteral("C:/out/KEP5XX CSV extracted flashes 05-03-2014.csv"));
}

class FlashDetailWrite : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    QTemporaryDir folder;
    const Instant start = instant({2014, 3, 5, 10, 0, 0});
    const QString target = flashDetailPath(folder.path(), start);
    const ArchiveSeries example = flashSeries({exampleReading});
};

TEST_F(FlashDetailWrite, WritesTheBytesAndReplacesAnOlderFile)
{
    writeFile(target, "an older and much longer detail file than the new one will be, left from an earlier run");
    writeFlashDetailFile(example, start, folder.path());
    EXPECT_EQ(test::fileBytes(target).toStdString(), header + exampleRow);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
}

TEST_F(FlashDetailWrite, MissingFolderThrowsNamingThePath)
{
    const QString missing = folder.filePath("missing");
    try {
        writeFlashDetailFile(example, start, missing);
        FAIL() << "no Failure";
    } catch (const Failure& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(QDir::toNativeSeparators(flashDetailPath(missing, start)).toStdString()),
                  std::string::npos)
            << message;
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(FlashDetailWrite, FolderInPlaceOfTheFileThrowsAndStays)
{
    ASSERT_TRUE(QDir().mkpath(target + "/inside"));
    EXPECT_THROW(writeFlashDetailFile(example, start, folder.path()), Failure);
    EXPECT_TRUE(QFileInfo(target + "/inside").isDir());
}

#ifndef _WIN32  // a write cut short needs a POSIX file size limit
TEST_F(FlashDetailWrite, FailedWriteLeavesTheOldFileUntouched)
{
    const QByteArray old = "YYYY,MM,DD\r\n2013.0,1.0,1.0\r\n";
    writeFile(target, old);
    bool thrown = false;
    {
        const FileSizeLimit limit(8);
        try {
            writeFlashDetailFile(example, start, folder.path());
        } catch (const Failure&) {
            thrown = true;
        }
    }
    EXPECT_TRUE(thrown);
    EXPECT_EQ(test::fileBytes(target), old);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(target).fileName()});
}
#endif

} // namespace
} // namespace kep
