// SPDX-License-Identifier: GPL-3.0-or-later
// No output of kep-plot lands on the archive it reads: check's --csv FILE
// spelt as a day file of the archive in every way a path can be (the folder
// through a link or "..", a trailing slash, a link or a hard link to it, a
// new name the scan would take) ends with the usage error naming it; every
// other writer whose file is a link to a day file refuses to write it, with
// a note that names both. Each day file keeps its bytes and each link stays
// in place; the output folder may still be the archive folder.

#include "archive/instant.h"
#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/detector_log.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>

namespace {

using kep::test::ChildRun;
using kep::test::runChild;
using kep::test::writeFile;

const QString dayName = "KEP_DATA_050314.CSV";

// Every entry of `folder` with its bytes.
std::map<QString, QByteArray> filesOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        files[name] = kep::test::fileBytes(folder + u'/' + name);
    return files;
}

ino_t inodeOf(const QString& path)
{
    struct stat status {};
    return stat(QFile::encodeName(path), &status) == 0 ? status.st_ino : 0;
}

class ArchiveTargets : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Two days of readings with flashes and warnings; "linked" leads to the
    // archive folder, "out/link.csv" and "out/hard.csv" to its day file.
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive") && QDir(dir.path()).mkpath("out"));
        for (const char* day : {"04", "05"})
            writeFile(path("archive/KEP_DATA_") + day + "0314.CSV",
                      QByteArray::fromStdString(kep::test::headerLine()
                                                + kep::test::dayLines(std::string(day) + "/03/14", 36000, 600)));
        ASSERT_EQ(symlink("archive", QFile::encodeName(path("linked"))), 0);
        ASSERT_EQ(symlink("../archive/" + dayName.toLatin1(), QFile::encodeName(path("out/link.csv"))), 0);
        ASSERT_EQ(link(QFile::encodeName(path("archive/") + dayName), QFile::encodeName(path("out/hard.csv"))), 0);
        archiveBefore = filesOf(path("archive"));
    }

    // The archive as it was, and the links still leading to its day file.
    void expectArchiveUntouched(const std::string& name)
    {
        EXPECT_TRUE(filesOf(path("archive")) == archiveBefore) << name << ": the archive folder changed";
        EXPECT_TRUE(QFileInfo(path("out/link.csv")).isSymLink()) << name;
        EXPECT_EQ(inodeOf(path("out/link.csv")), inodeOf(path("archive/") + dayName)) << name;
        EXPECT_EQ(inodeOf(path("out/hard.csv")), inodeOf(path("archive/") + dayName)) << name;
    }

    std::map<QString, QByteArray> archiveBefore;
};

struct CsvTarget {
    const char* name;
    const char* cwd;      // the working folder, in the test's folder
    const char* archive;  // --archive as typed there
    const char* csv;      // --csv as typed there
    const char* dayFile;  // the day file a link leads to, named beside the target; nullptr: none
};

const CsvTarget csvTargets[] = {
    {"the day file as the folder lists it", ".", "archive", "archive/KEP_DATA_050314.CSV", nullptr},
    {"with ./ in it", ".", "archive", "archive/./KEP_DATA_050314.CSV", nullptr},
    {"through ..", ".", "archive", "out/../archive/KEP_DATA_050314.CSV", nullptr},
    {"with a trailing slash", ".", "archive", "archive/KEP_DATA_050314.CSV/", nullptr},
    {"with doubled slashes", ".", "archive", "archive//KEP_DATA_050314.CSV", nullptr},
    {"from inside the archive folder", "archive", ".", "KEP_DATA_050314.CSV", nullptr},
    {"through a link to the folder", ".", "archive", "linked/KEP_DATA_050314.CSV", nullptr},
    {"the archive through a link to it", ".", "linked", "archive/KEP_DATA_050314.CSV", nullptr},
    {"a link to the day file", ".", "archive", "out/link.csv", "KEP_DATA_050314.CSV"},
    {"a hard link of the day file", ".", "archive", "out/hard.csv", "KEP_DATA_050314.CSV"},
    {"a new name the scan takes", ".", "archive", "archive/KEP_DATA_990101.CSV", nullptr},
    {"a copy's name the scan takes", ".", "archive", "archive/KEP_DATA_050314 (copy).CSV.txt", nullptr},
};

TEST_F(ArchiveTargets, CheckRefusesACsvFileOnTheArchiveWithTheUsageError)
{
    for (const CsvTarget& t : csvTargets) {
        const ChildRun r = runChild(KEP_PLOT_PATH, {"check", "--archive", t.archive, "--csv", t.csv},
                                    path(QString::fromLatin1(t.cwd)));
        EXPECT_EQ(r.exitCode, 64) << t.name;
        EXPECT_TRUE(r.lines.isEmpty()) << t.name << ": " << r.lines.join(" | ").toStdString();
        const QStringList errors = r.errors.split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(errors.size(), 2) << t.name << ": " << r.errors.toStdString();
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("kep-plot check: --csv \"%1\" ").arg(t.csv)))
            << t.name << ": " << errors[0].toStdString();
        if (t.dayFile) {
            EXPECT_TRUE(errors[0].contains(QStringLiteral("\"%1/%2\"").arg(t.archive, t.dayFile))) << t.name;
        }
        EXPECT_EQ(errors[1], "Try 'kep-plot --help'.") << t.name;
        expectArchiveUntouched(t.name);
    }
}

TEST_F(ArchiveTargets, CheckWritesItsCsvFileBesideTheDayFilesUnderAnotherName)
{
    const ChildRun r = runChild(KEP_PLOT_PATH, {"check", "--archive", "archive", "--csv", "archive/findings.csv"},
                                dir.path());
    EXPECT_NE(r.exitCode, 64) << r.errors.toStdString();
    EXPECT_TRUE(kep::test::fileBytes(path("archive/findings.csv")).startsWith("file,line,kind,detail\r\n"));
    ASSERT_TRUE(QFile::remove(path("archive/findings.csv")));
    expectArchiveUntouched("findings.csv");
}

// The watch's window runs to now: a detector logging today, its last ten
// minutes with a close flash, so that the first round draws everything.
void logToday(const QString& archive)
{
    using std::chrono::system_clock;
    const kep::Instant now{std::chrono::floor<std::chrono::seconds>(system_clock::now().time_since_epoch()).count()};
    kep::test::DetectorLog log(archive);
    for (std::int64_t s = 600; s > 0; s -= 10)
        log.add(kep::Instant{now.seconds - s}, {.level = "1", .distance = {"500", "0", "0", "0"}});
    log.writeAll();
}

struct Writer {
    const char* name;
    QStringList arguments;  // after --archive and --output
    const char* file;       // the file it writes into the output folder
};

const QStringList window{"--start", "2014 03 05 00 00", "--end", "2014 03 06 00 00"};

const Writer writers[] = {
    {"warnings chart", QStringList{"warnings"} + window, "KEP5XX_warning_flags_05-03-2014.png"},
    {"flash chart", QStringList{"flashes"} + window + QStringList{"--csv", "no"},
     "KEP5XX_csv_flashes_with_time_05-03-2014.png"},
    {"flash detail file", QStringList{"flashes"} + window, "KEP5XX CSV extracted flashes 05-03-2014.csv"},
    {"flash map", QStringList{"map"} + window, "KEP5XX_flash_map_05-03-2014.png"},
    {"storm report", QStringList{"report"} + window, "KEP5XX_storm_report_05-03-2014.csv"},
    {"stop episodes", QStringList{"safety"} + window, "KEP5XX_stop_episodes_05-03-2014.csv"},
    {"warning periods", QStringList{"safety"} + window, "KEP5XX_warning_periods_05-03-2014.csv"},
    {"watch's warnings chart", {"watch"}, "KEP5XX_live_warning_flags.png"},
    {"watch's flash map", {"watch", "--charts", "map"}, "KEP5XX_live_flash_map.png"},
    {"watch's stop episodes", {"watch"}, "KEP5XX_live_stop_episodes.csv"},
    {"watch's warning periods", {"watch"}, "KEP5XX_live_warning_periods.csv"},
    {"watch's status file", {"watch"}, "KEP5XX_live_status.json"},
};

// kep-plot with `arguments`; a watch is stopped once its first round has printed.
ChildRun runWriter(const QStringList& arguments, const QString& workingFolder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TZ", "UTC");
    if (arguments.first() != "watch")
        return runChild(KEP_PLOT_PATH, arguments, workingFolder, environment);
    QProcess watch;
    watch.setProcessEnvironment(environment);
    watch.setWorkingDirectory(workingFolder);
    watch.start(KEP_PLOT_PATH, arguments + QStringList{"--every", "1"});
    ChildRun run;
    // A watchdog, not a timing.
    if (!watch.waitForReadyRead(20000)) {
        watch.kill();
        watch.waitForFinished();
        return run;
    }
    ::kill(pid_t(watch.processId()), SIGTERM);
    run.finished = watch.waitForFinished(20000);
    run.exitCode = watch.exitStatus() == QProcess::NormalExit ? watch.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(watch.readAllStandardError());
    return run;
}

TEST_F(ArchiveTargets, EveryWriterRefusesAFileThatIsADayFileUnderAnotherName)
{
    logToday(path("archive"));
    archiveBefore = filesOf(path("archive"));
    const QString out = path("out");
    const QString day = path("archive/") + dayName;
    for (const Writer& w : writers) {
        for (const bool hard : {false, true}) {
            const std::string name = std::string(w.name) + (hard ? " as a hard link" : " as a link");
            const QString target = out + u'/' + QString::fromLatin1(w.file);
            // A watch of an earlier case wrote it whole.
            QFile::remove(target);
            ASSERT_EQ(hard ? link(QFile::encodeName(day), QFile::encodeName(target))
                           : symlink(QFile::encodeName(day), QFile::encodeName(target)),
                      0)
                << name;
            const ChildRun r =
                runWriter(QStringList{w.arguments.first(), "--archive", path("archive"), "--output", out}
                              + w.arguments.mid(1),
                          dir.path());
            EXPECT_EQ(r.exitCode, w.arguments.first() == "watch" ? 0 : 1) << name << ": " << r.errors.toStdString();
            EXPECT_TRUE(r.errors.contains(QStringLiteral("\"%1\" is the day file \"%2\" of the archive under another name")
                                              .arg(target, day)))
                << name << ": " << r.errors.toStdString();
            expectArchiveUntouched(name);
            EXPECT_EQ(inodeOf(target), inodeOf(day)) << name << ": the link was replaced";
            ASSERT_TRUE(QFile::remove(target)) << name;
        }
    }
}

TEST_F(ArchiveTargets, TheOutputFolderMayBeTheArchiveFolder)
{
    for (const Writer& w : writers) {
        if (w.arguments.first() == "watch")
            continue;
        const ChildRun r = runWriter(QStringList{w.arguments.first(), "--archive", "archive", "--output", "linked"}
                                         + w.arguments.mid(1),
                                     dir.path());
        EXPECT_EQ(r.exitCode, 0) << w.name << ": " << r.errors.toStdString();
        EXPECT_TRUE(QFile::exists(path("archive/") + QString::fromLatin1(w.file))) << w.name;
        for (const auto& [name, bytes] : archiveBefore)
            EXPECT_EQ(kep::test::fileBytes(path("archive/") + name), bytes) << w.name << ": " << name.toStdString();
    }
}

} // namespace
