// SPDX-License-Identifier: GPL-3.0-or-later
// One day file past 4 GiB, made by the archive generator at 330 readings a
// second: kep-plot reads, counts and plots it as it does the same day at one
// reading a second, so no size or offset on the read path wraps at 32 bits.
// It needs about 4.5 GB on the disk of the temporary folder and as much
// memory (the reader holds a file whole); without them it skips and says why.

#include "test_support/files.h"
#include "test_support/child_process.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

using kep::test::ChildRun;
using kep::test::fileBytes;
using kep::test::runChild;

constexpr int perSecond = 330;
constexpr std::uintmax_t fourGiB = std::uintmax_t(1) << 32;
// What one day at 330 readings a second takes, with room to spare: the
// file, and the reader's copy of it in memory.
constexpr std::uintmax_t diskNeeded = std::uintmax_t(4800) << 20;
constexpr std::uintmax_t memoryNeeded = std::uintmax_t(5200) << 20;

const QString day = "2014-06-01";
const QString dayFile = "KEP_DATA_010614.CSV";

// Bytes the system can still hand out, from /proc/meminfo; nothing elsewhere.
std::optional<std::uintmax_t> availableMemory()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uintmax_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:")
            return kilobytes << 10;
    return std::nullopt;
}

class LargeFile : public ::testing::Test {
protected:
    QTemporaryDir dir;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const std::uintmax_t disk = std::filesystem::space(dir.path().toStdString()).available;
        if (disk < diskNeeded)
            GTEST_SKIP() << "needs " << (diskNeeded >> 20) << " MB free in " << dir.path().toStdString() << ", has "
                         << (disk >> 20) << " MB";
        const std::optional<std::uintmax_t> memory = availableMemory();
        if (memory && *memory < memoryNeeded)
            GTEST_SKIP() << "needs " << (memoryNeeded >> 20) << " MB of available memory, has " << (*memory >> 20)
                         << " MB";
    }

    // The made-up day of 1 June 2014 into `folder`, at `readings` a second.
    void generate(const QString& folder, int readings)
    {
        const ChildRun gen = runChild(KEP_ARCHIVE_GEN_PATH,
                                      {"--out", dir.filePath(folder), "--start", day, "--days", "1", "--seed", "1",
                                       "--per-second", QString::number(readings)},
                                      dir.path(), QProcessEnvironment::systemEnvironment(), 900000);
        ASSERT_EQ(gen.exitCode, 0) << gen.errors.toStdString();
    }

    ChildRun kepPlot(const QStringList& action, const QString& archive, const QString& output)
    {
        EXPECT_TRUE(QDir(dir.path()).mkpath(output));
        return runChild(KEP_PLOT_PATH,
                        action + QStringList{"--archive", dir.filePath(archive), "--output", dir.filePath(output)},
                        dir.path(), QProcessEnvironment::systemEnvironment(), 900000);
    }
};

// The lines of `file` before its first data line (preamble and header) and
// its data lines whose time, characters 10 to 17, lies in [from, to]. Also
// the byte offsets of the first and the last line taken.
struct Extract {
    QByteArray bytes;
    std::uintmax_t firstOffset = 0;
    std::uintmax_t lastOffset = 0;
};

Extract extractWindow(const QString& path, const std::string& from, const std::string& to)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    Extract extract;
    std::string line;
    std::uintmax_t offset = 0;
    bool seenData = false;
    bool taken = false;
    while (std::getline(in, line)) {
        const bool data = line.find(",DATA:,") != std::string::npos;
        seenData = seenData || data;
        const std::string time = line.size() >= 17 ? line.substr(9, 8) : std::string();
        if (!seenData || (data && from <= time && time <= to)) {
            extract.bytes += QByteArray::fromStdString(line) + '\n';
            if (data && !taken)
                extract.firstOffset = offset;
            taken = taken || data;
            if (data)
                extract.lastOffset = offset;
        }
        offset += line.size() + 1;
    }
    return extract;
}

TEST_F(LargeFile, DayPastFourGiBReadsCountsAndPlotsLikeTheSameDayAtOneReadingASecond)
{
    generate("small", 1);
    generate("large", perSecond);
    if (HasFatalFailure())
        return;
    const QString large = dir.filePath("large/" + dayFile);
    const std::uintmax_t size = std::filesystem::file_size(large.toStdString());
    ASSERT_GT(size, fourGiB) << "the day file must lie past 4 GiB";
    std::cout << "day file past 4 GiB: " << size << " bytes" << std::endl;

    // The whole day: each reading stands 330 times, so each flash counts 330
    // times and each detail row repeats 330 times.
    const QStringList flashes{"flashes", "--day", day, "--max-range", "40", "--csv", "yes"};
    const ChildRun one = kepPlot(flashes, "small", "small-out");
    const ChildRun many = kepPlot(flashes, "large", "large-out");
    ASSERT_EQ(one.exitCode, 0) << one.errors.toStdString();
    ASSERT_EQ(many.exitCode, 0) << many.errors.toStdString();
    int n = 0;
    int m = 0;
    ASSERT_EQ(std::sscanf(one.lastLine().toUtf8().constData(), "Plotting and csv file complete (%d flashes, %d plotted)",
                          &n, &m),
              2)
        << one.lastLine().toStdString();
    ASSERT_GT(m, 0);
    ASSERT_LT(m, n);
    EXPECT_EQ(many.lastLine().toStdString(), "Plotting and csv file complete (" + std::to_string(perSecond * n)
                                                 + " flashes, " + std::to_string(perSecond * m) + " plotted)");
    const QString detail = "-out/KEP5XX CSV extracted flashes 01-06-2014.csv";
    const QList<QByteArray> rows = fileBytes(dir.filePath("small" + detail)).split('\n');
    QByteArray repeated = rows.front() + '\n';
    for (qsizetype i = 1; i + 1 < rows.size(); ++i)
        repeated += (rows[i] + '\n').repeated(perSecond);
    EXPECT_GT(rows.size(), 100);
    EXPECT_TRUE(fileBytes(dir.filePath("large" + detail)) == repeated) << "the detail file of the large day";

    // A window across the 4 GiB mark, in a storm: its chart from the whole
    // file is the chart from a file of only its lines.
    const Extract window = extractWindow(large, "22:50:00", "23:50:00");
    ASSERT_LT(window.firstOffset, fourGiB);
    ASSERT_GT(window.lastOffset, fourGiB);
    ASSERT_TRUE(QDir(dir.path()).mkpath("extract"));
    QFile extractFile(dir.filePath("extract/" + dayFile));
    ASSERT_TRUE(extractFile.open(QIODevice::WriteOnly));
    ASSERT_EQ(extractFile.write(window.bytes), window.bytes.size());
    extractFile.close();
    const QStringList warnings{"warnings", "--start", "2014 06 01 22 50", "--end", "2014 06 01 23 50"};
    const ChildRun whole = kepPlot(warnings, "large", "whole-window");
    const ChildRun part = kepPlot(warnings, "extract", "extract-window");
    EXPECT_EQ(whole.exitCode, 0) << whole.errors.toStdString();
    EXPECT_EQ(whole.lines, part.lines);
    const QString chart = "/KEP5XX_warning_flags_01-06-2014.png";
    const QByteArray wholeChart = fileBytes(dir.filePath("whole-window") + chart);
    EXPECT_FALSE(wholeChart.isEmpty());
    EXPECT_TRUE(wholeChart == fileBytes(dir.filePath("extract-window") + chart)) << "the chart of the window";
}

} // namespace
