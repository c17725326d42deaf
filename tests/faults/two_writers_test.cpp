// SPDX-License-Identifier: GPL-3.0-or-later
// Two kep-plot runs started at the same moment write the same chart and
// detail file names in one folder, from two archives of the same day: both
// succeed, each file is whole and the one of either run, and no temporary
// file is left.

#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>

namespace {

using kep::test::fileBytes;
using kep::test::writeFile;

QStringList arguments(const QString& archive, const QString& output)
{
    return {"flashes", "--archive", archive, "--output", output, "--day", "2014-03-05", "--csv", "yes"};
}

TEST(TwoWriters, BothSucceedAndEachFileIsTheWholeFileOfOne)
{
    QTemporaryDir dir;
    const QStringList names{"KEP5XX CSV extracted flashes 05-03-2014.csv", "KEP5XX_csv_flashes_with_time_05-03-2014.png"};
    // Two archives of the same day with other flashes, and what each run writes alone.
    std::array<std::array<QByteArray, 2>, 2> alone;
    for (int run = 0; run < 2; ++run) {
        const QString archive = dir.filePath(QString("archive%1").arg(run));
        const QString output = dir.filePath(QString("alone%1").arg(run));
        ASSERT_TRUE(QDir(dir.path()).mkpath(archive) && QDir(dir.path()).mkpath(output));
        writeFile(archive + "/KEP_DATA_050314.CSV", QByteArray::fromStdString(kep::test::busyDay("05/03/14", run * 50)));
        const auto r = kep::test::runChild(KEP_PLOT_PATH, arguments(archive, output), dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.errors.toStdString();
        for (int f = 0; f < 2; ++f)
            alone[run][f] = fileBytes(output + "/" + names[f]);
    }
    ASSERT_NE(alone[0][0], alone[1][0]);
    ASSERT_NE(alone[0][1], alone[1][1]);

    const QString shared = dir.filePath("shared");
    ASSERT_TRUE(QDir(dir.path()).mkpath(shared));
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        std::array<QProcess, 2> processes;
        for (int run = 0; run < 2; ++run)
            processes[run].start(KEP_PLOT_PATH, arguments(dir.filePath(QString("archive%1").arg(run)), shared));
        for (QProcess& p : processes) {
            ASSERT_TRUE(p.waitForFinished(300000));
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
        for (int f = 0; f < 2; ++f) {
            const QByteArray written = fileBytes(shared + "/" + names[f]);
            EXPECT_TRUE(written == alone[0][f] || written == alone[1][f])
                << names[f].toStdString() << ": " << written.size() << " bytes, the whole of neither run";
        }
        QStringList entries = QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        entries.sort();
        EXPECT_EQ(entries, names);
    }
}

} // namespace
