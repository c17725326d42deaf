// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot and the window run as a user without privileges: a test run as
// root drops to nobody with setpriv. A read-only output folder, an unreadable
// archive file, an unreadable settings file and an unwritable working
// directory each give the message their rules give (or the defaults at
// start-up), and nothing else in the test's folder changes.
//
// nobody reaches only the test's own folder: the programs run from copies
// there, and HOME and the runtime folder point there too, so that nothing the
// libraries below the programs make on first use is left on the machine.

#include "settings/settings_file.h"
#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

namespace {

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// Whether this process may become another user: root, or a process holding
// CAP_SETUID and CAP_SETGID (bits 7 and 6 of the effective set).
bool maySwitchUser()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("CapEff:", 0) == 0) {
            const unsigned long long effective = std::stoull(line.substr(7), nullptr, 16);
            return (effective & (1ULL << 7)) && (effective & (1ULL << 6));
        }
    }
    return geteuid() == 0;
}

// Every file and folder under a root: its mode, owner and, for a file, a hash of its bytes.
std::map<QString, QString> stateOf(const QString& root)
{
    std::map<QString, QString> state;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        lstat(QFile::encodeName(path).constData(), &info);
        QString description = QStringLiteral("mode %1 owner %2").arg(info.st_mode, 0, 8).arg(info.st_uid);
        QFile file(path);
        if (S_ISREG(info.st_mode) && file.open(QIODevice::ReadOnly))
            description += QStringLiteral(" sha1 ")
                           + QString::fromLatin1(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1)
                                                     .toHex());
        state[QDir(root).relativeFilePath(path)] = description;
    }
    return state;
}

void own(const QString& path, uid_t user, gid_t group, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(chown(name.constData(), user, group), 0) << name.constData();
    ASSERT_EQ(chmod(name.constData(), mode), 0) << name.constData();
}

// The window's output as name → text: entries, "chosen" (the chosen option
// buttons, joined by blanks) and the status lines.
std::map<QString, QString> windowFields(const kep::test::ChildRun& run)
{
    std::map<QString, QString> fields;
    for (const QString& line : run.lines) {
        const QString name = line.section(u'=', 0, 0);
        const QString value = line.section(u'=', 1);
        fields[name] = fields.count(name) ? fields[name] + u' ' + value : value;
    }
    return fields;
}

class NoPrivileges : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!maySwitchUser())
            GTEST_SKIP() << "these cases run the programs as nobody, which needs root or the capabilities "
                            "CAP_SETUID and CAP_SETGID; this process (uid "
                         << geteuid() << ") has neither";
        if (!QFileInfo(QStringLiteral("/usr/bin/setpriv")).isExecutable())
            GTEST_SKIP() << "these cases drop to nobody with /usr/bin/setpriv, which is missing";
        ASSERT_TRUE(dir_.isValid());
        own(dir_.path(), 0, 0, 0755);
        for (const char* folder : {"bin", "home", "home/runtime", "case"})
            ASSERT_TRUE(QDir(dir_.path()).mkpath(QLatin1String(folder)));
        own(path("home"), nobody, nogroup, 0700);
        own(path("home/runtime"), nobody, nogroup, 0700);
        ASSERT_TRUE(QFile::copy(QStringLiteral(KEP_PLOT_PATH), path("bin/kep-plot")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(WINDOW_PROBE_PATH), path("bin/window_probe")));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("HOME"), path("home"));
        environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("home/runtime"));
        environment_.remove(QStringLiteral("XDG_CACHE_HOME"));
        environment_.remove(QStringLiteral("XDG_CONFIG_HOME"));
        copyLeakSuppressions();

        // The archive of the window 2014-03-05 10:00 to 12:00 and an output folder nobody may write.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("case/archive")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("case/out")));
        const std::string header = kep::test::headerLine();
        kep::test::writeFile(path("case/archive/KEP_DATA_050314.CSV"),
                             QByteArray::fromStdString(
                                 header + kep::test::dataLine({.distance = {"1234", "0", "0", "0"}})
                                 + kep::test::dataLine({.time = "11:00:00", .distance = {"700", "0", "0", "0"}})));
        own(path("case/out"), nobody, nogroup, 0755);
    }

    QString path(const char* relative) const { return dir_.filePath(QLatin1String(relative)); }

    // A program of bin/ run as nobody in `workingDirectory`.
    kep::test::ChildRun runAsNobody(const char* program, const QStringList& arguments, const QString& workingDirectory)
    {
        return kep::test::runChild(
            QStringLiteral("/usr/bin/setpriv"),
            QStringList{QStringLiteral("--reuid=%1").arg(nobody), QStringLiteral("--regid=%1").arg(nogroup),
                        QStringLiteral("--clear-groups"), QStringLiteral("--no-new-privs"),
                        dir_.filePath(QStringLiteral("bin/") + QLatin1String(program))}
                + arguments,
            workingDirectory, environment_, 120000);
    }

    kep::test::ChildRun kepPlotFlashes()
    {
        return runAsNobody("kep-plot",
                           {QStringLiteral("flashes"), QStringLiteral("--archive"), path("case/archive"),
                            QStringLiteral("--output"), path("case/out"), QStringLiteral("--start"),
                            QStringLiteral("2014 03 05 10 00"), QStringLiteral("--end"),
                            QStringLiteral("2014 03 05 12 00"), QStringLiteral("--csv"), QStringLiteral("yes")},
                           path("case"));
    }

    // The window started in `workingDirectory`, after the entries and presses of `arguments`.
    kep::test::ChildRun window(const QString& workingDirectory, const QStringList& arguments = {})
    {
        return runAsNobody("window_probe", arguments, workingDirectory);
    }

    // The programs under the sanitizers read LeakSanitizer's suppressions,
    // which nobody may not reach where the sources are: a copy in the test's folder.
    void copyLeakSuppressions()
    {
        const QString options = environment_.value(QStringLiteral("LSAN_OPTIONS"));
        const QString key = QStringLiteral("suppressions=");
        const qsizetype at = options.indexOf(key);
        if (at < 0)
            return;
        const QString file = options.mid(at + key.size()).section(u':', 0, 0);
        ASSERT_TRUE(QFile::copy(file, path("bin/lsan-suppressions.txt"))) << file.toStdString();
        QString copied = options;
        copied.replace(at + key.size(), file.size(), path("bin/lsan-suppressions.txt"));
        environment_.insert(QStringLiteral("LSAN_OPTIONS"), copied);
    }

    QTemporaryDir dir_;
    QProcessEnvironment environment_;
};

const QStringList dates{QStringLiteral("st_yyyyval=2014"), QStringLiteral("st_mmval=03"),
                        QStringLiteral("st_ddval=05"),     QStringLiteral("st_hhval=10"),
                        QStringLiteral("st_mnval=00"),     QStringLiteral("ed_yyyyval=2014"),
                        QStringLiteral("ed_mmval=03"),     QStringLiteral("ed_ddval=05"),
                        QStringLiteral("ed_hhval=12"),     QStringLiteral("ed_mnval=00")};

TEST_F(NoPrivileges, ReadOnlyOutputFolderDeniesTheSaveAndKeepsTheEarlierFiles)
{
    kep::test::writeFile(path("case/out/KEP5XX_csv_flashes_with_time_05-03-2014.png"), "an earlier chart");
    kep::test::writeFile(path("case/out/KEP5XX CSV extracted flashes 05-03-2014.csv"), "an earlier detail file");
    own(path("case/out"), 0, 0, 0755);
    const auto before = stateOf(path("case"));

    const auto run = kepPlotFlashes();

    EXPECT_EQ(run.exitCode, 1) << run.errors.toStdString();
    EXPECT_EQ(run.lastLine().toStdString(), "Plot save denied. Check folder permissions");
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Permission denied"))) << run.errors.toStdString();
    EXPECT_EQ(stateOf(path("case")), before);
}

TEST_F(NoPrivileges, UnreadableArchiveFileEndsTheReadNamingTheFile)
{
    own(path("case/archive/KEP_DATA_050314.CSV"), 0, 0, 0600);
    const auto before = stateOf(path("case"));

    const auto run = kepPlotFlashes();

    EXPECT_EQ(run.exitCode, 2) << run.errors.toStdString();
    EXPECT_EQ(run.lastLine().toStdString(), "Processing...");
    EXPECT_TRUE(run.errors.contains(QStringLiteral("KEP_DATA_050314.CSV"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Permission denied"))) << run.errors.toStdString();
    EXPECT_EQ(stateOf(path("case")), before);
}

TEST_F(NoPrivileges, UnreadableSettingsFileStartsTheWindowWithTheDefaults)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("case/fresh")));
    own(path("case/fresh"), 0, 0, 0755);
    const auto defaults = windowFields(window(path("case/fresh")));
    // Settings that differ from the defaults in every field, in a file only root may read.
    kep::Settings stored{path("case/archive"), path("case/out"), kep::ChartFormat::Tiff, 0, QStringLiteral("25"), 0};
    ASSERT_FALSE(kep::storeSettings(stored, path("case/lastconfig.npy")));
    own(path("case/lastconfig.npy"), 0, 0, 0600);
    own(path("case"), 0, 0, 0777);
    const auto before = stateOf(path("case"));

    const auto run = window(path("case"));

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(windowFields(run), defaults);
    EXPECT_EQ(windowFields(run)[QStringLiteral("Ilocval")], QString());
    EXPECT_EQ(windowFields(run)[QStringLiteral("chosen")].toStdString(),
              "plot_type_png plot_csv_1 maxrange_0 deflines_1");
    EXPECT_EQ(stateOf(path("case")), before);
}

TEST_F(NoPrivileges, UnwritableWorkingDirectoryPlotsAndKeepsTheSettingsFile)
{
    kep::Settings stored{path("case/archive"), path("case/out"), kep::ChartFormat::Pdf, 1, QString(), 1};
    ASSERT_FALSE(kep::storeSettings(stored, path("case/lastconfig.npy")));
    own(path("case/lastconfig.npy"), 0, 0, 0644);
    own(path("case"), 0, 0, 0755);
    auto expected = stateOf(path("case"));

    const auto run = window(path("case"), dates + QStringList{QStringLiteral("press=plotF")});

    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    const auto fields = windowFields(run);
    EXPECT_EQ(fields.at(QStringLiteral("Fstatus")).toStdString(),
              "Plotting and csv file complete (2 flashes, 2 plotted)");
    // The chart and the detail file are new; nothing else changed, the settings file least of all.
    const auto after = stateOf(path("case"));
    for (const char* made : {"out/KEP5XX_csv_flashes_with_time_05-03-2014.pdf",
                             "out/KEP5XX CSV extracted flashes 05-03-2014.csv"}) {
        ASSERT_TRUE(after.count(QLatin1String(made))) << made;
        expected[QLatin1String(made)] = after.at(QLatin1String(made));
    }
    EXPECT_EQ(after, expected);
}

} // namespace
