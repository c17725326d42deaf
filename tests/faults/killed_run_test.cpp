// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot killed (SIGKILL, as a shutdown does) at several moments while it
// writes a chart of 345,600 marks and a detail file of 345,600 rows: the
// files there before stay byte for byte, what the killed run leaves is a
// temporary file whose name says which file it was to become, and the next
// run that succeeds removes those, and only those.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

using kep::test::runChild;
using kep::test::writeFile;

const QString chartName = "KEP5XX_csv_flashes_with_time_05-03-2014.png";
const QString detailName = "KEP5XX CSV extracted flashes 05-03-2014.csv";
// Another output's leftover, which no run of this action may touch.
const QString othersLeftover = "KEP5XX_warning_flags_05-03-2014.png.unfinished-Abc123";

const QByteArray previousChart = "the chart of an earlier run";
const QByteArray previousDetail = "the detail file of an earlier run";

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// The temporary files of `name` in `folder`, by the name the writer gives them.
QStringList temporariesOf(const QString& folder, const QString& name)
{
    const QRegularExpression pattern("^" + QRegularExpression::escape(name) + "\\.unfinished-[A-Za-z0-9]{6}$");
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).filter(pattern);
}

// The size of a temporary file of `name` that is not one of `earlier`; -1 when there is none.
qint64 sizeOfNewTemporary(const QString& folder, const QString& name, const QStringList& earlier)
{
    for (const QString& found : temporariesOf(folder, name))
        if (!earlier.contains(found))
            return QFileInfo(folder + "/" + found).size();
    return -1;
}

// kep-plot's flash chart and detail file of four days from `archive` into `output`.
QStringList arguments(const QString& archive, const QString& output)
{
    return {"flashes", "--archive", archive, "--output", output, "--start", "2014 03 05 00 00", "--end",
            "2014 03 09 00 00", "--csv", "yes"};
}

// When to kill: a line kep-plot has printed, or a temporary file of one
// output that has reached a share of that output's size.
struct Moment {
    const char* name;
    const char* printed;      // or nullptr
    const QString* output;    // whose temporary file is watched, or nullptr
    double share = 0;         // of the output's size, 0 to 1
};

const Moment moments[] = {
    {"while reading", "Processing...", nullptr},
    {"while drawing", "Plotting...", nullptr},
    {"chart file's temporary made", nullptr, &chartName, 0},
    {"detail file's temporary made", nullptr, &detailName, 0},
    {"detail file a quarter written", nullptr, &detailName, 0.25},
    {"detail file half written", nullptr, &detailName, 0.5},
    {"detail file three quarters written", nullptr, &detailName, 0.75},
    {"detail file written, not yet in place", nullptr, &detailName, 1},
};

class KilledRun : public ::testing::Test {
protected:
    static inline QTemporaryDir dir;
    static inline QByteArray newChart;
    static inline QByteArray newDetail;

    static QString folder(const QString& name) { return dir.filePath(name); }

    // Four busy days, and the files one whole run writes from them.
    static void SetUpTestSuite()
    {
        QDir(dir.path()).mkpath("archive");
        QDir(dir.path()).mkpath("whole");
        for (const char* day : {"05", "06", "07", "08"})
            writeFile(folder("archive/KEP_DATA_") + day + "0314.CSV",
                      QByteArray::fromStdString(kep::test::busyDay(std::string(day) + "/03/14")));
        const auto whole = runChild(KEP_PLOT_PATH, arguments(folder("archive"), folder("whole")), dir.path());
        ASSERT_EQ(whole.exitCode, 0) << whole.errors.toStdString();
        newChart = contentOf(folder("whole/") + chartName);
        newDetail = contentOf(folder("whole/") + detailName);
    }
};

// Starts kep-plot and kills it at `moment`; false when it ended first.
bool killAt(const Moment& moment, const QString& archive, const QString& output, qint64 outputSize)
{
    QProcess process;
    process.setWorkingDirectory(output);
    process.start(KEP_PLOT_PATH, arguments(archive, output));
    if (!process.waitForStarted())
        return false;
    const QStringList earlier = moment.output ? temporariesOf(output, *moment.output) : QStringList();
    QByteArray out;
    for (;;) {
        process.waitForReadyRead(1);
        out += process.readAllStandardOutput();
        const bool reached = moment.printed ? out.contains(QByteArray(moment.printed) + '\n')
                                            : sizeOfNewTemporary(output, *moment.output, earlier)
                                                  >= qint64(moment.share * double(outputSize));
        if (reached) {
            process.kill();
            process.waitForFinished();
            break;
        }
        if (process.state() == QProcess::NotRunning)
            return false;
    }
    return process.exitStatus() == QProcess::CrashExit;
}

TEST_F(KilledRun, LeavesThePreviousFilesAndOnlyTemporariesThatSayWhatTheyAre)
{
    ASSERT_FALSE(newChart.isEmpty());
    ASSERT_GT(newDetail.size(), 20 << 20);
    const QString out = folder("out");
    ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("beside"));
    writeFile(out + "/" + othersLeftover, "another output's leftover");
    writeFile(folder("beside/") + chartName + ".unfinished-Abc123", "a leftover in another folder");

    std::size_t caught = 0;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        const qint64 size = m.output == &chartName ? newChart.size() : newDetail.size();
        // Caught when the kill left the temporary file watched (or came
        // before anything was written); a moment that passed too fast is
        // tried again.
        bool hit = false;
        for (int attempt = 0; attempt < 5 && !hit; ++attempt) {
            writeFile(out + "/" + chartName, previousChart);
            writeFile(out + "/" + detailName, previousDetail);
            const qsizetype chartsBefore = temporariesOf(out, chartName).size();
            const qsizetype detailsBefore = temporariesOf(out, detailName).size();
            if (!killAt(m, folder("archive"), out, size))
                continue;
            const bool chartLeft = temporariesOf(out, chartName).size() > chartsBefore;
            const bool detailLeft = temporariesOf(out, detailName).size() > detailsBefore;
            hit = m.printed ? !chartLeft && !detailLeft : m.output == &chartName ? chartLeft : detailLeft;
            // Never part of a file: the earlier one, or the whole new one.
            const QByteArray chart = contentOf(out + "/" + chartName);
            const QByteArray detail = contentOf(out + "/" + detailName);
            EXPECT_TRUE(chart == previousChart || chart == newChart) << "a chart of " << chart.size() << " bytes";
            EXPECT_TRUE(detail == previousDetail || detail == newDetail) << "a detail file of " << detail.size()
                                                                         << " bytes";
            // A file whose temporary is left was not replaced.
            if (chartLeft || m.printed) {
                EXPECT_EQ(chart, previousChart);
            }
            if (detailLeft || m.printed) {
                EXPECT_EQ(detail, previousDetail);
            }
        }
        EXPECT_TRUE(hit) << "never killed at that moment";
        caught += hit;
        // Nothing but the two files, the other output's leftover and the temporaries of the two files.
        const QStringList all = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        EXPECT_EQ(all.size(), 3 + temporariesOf(out, chartName).size() + temporariesOf(out, detailName).size())
            << all.join(", ").toStdString();
    }
    EXPECT_EQ(caught, std::size(moments));
    // A run killed while its detail file was written may have put its chart
    // in place first, which removes the chart's leftovers: leave one again.
    const Moment& chartMade = *std::find_if(std::begin(moments), std::end(moments),
                                            [](const Moment& m) { return m.output == &chartName; });
    for (int attempt = 0; attempt < 5 && temporariesOf(out, chartName).isEmpty(); ++attempt)
        killAt(chartMade, folder("archive"), out, newChart.size());
    EXPECT_FALSE(temporariesOf(out, detailName).isEmpty());
    EXPECT_FALSE(temporariesOf(out, chartName).isEmpty());

    // The next run that succeeds removes the leftovers of its own files only.
    const auto next = runChild(KEP_PLOT_PATH, arguments(folder("archive"), out), out);
    EXPECT_EQ(next.exitCode, 0) << next.errors.toStdString();
    EXPECT_TRUE(contentOf(out + "/" + chartName) == newChart);
    EXPECT_TRUE(contentOf(out + "/" + detailName) == newDetail);
    QStringList left = QDir(out).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, QStringList({detailName, chartName, othersLeftover}));
    EXPECT_TRUE(QFile::exists(folder("beside/") + chartName + ".unfinished-Abc123"));
}

} // namespace
