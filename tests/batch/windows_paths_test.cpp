// SPDX-License-Identifier: GPL-3.0-or-later
// kep-plot on Windows with the archive and output folders spelt every way a
// user types them: backslashes, forward slashes, a trailing separator, the
// drive letter, relative to the working folder, the "\\?\" prefix, and
// names beyond the ANSI code page (UTF-16 throughout, the command line
// included), with Windows-1252 bytes in the day file's preamble. A share
// that does not answer (UNC) is a failure that names the folder. The paths
// themselves, UNC forms among them, keep every character and take
// backslashes.

#include "archive/file_names.h"
#include "test_support/archive_text.h"
#include "test_support/child_process.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <windows.h>

namespace kep {
namespace {

using test::ChildRun;

// "Zoë" and "Détecteur" are in Windows-1252, "Ωμέγα" in no Western code page.
const QString archiveName = QStringLiteral("Zo\u00eb/D\u00e9tecteur \u03a9\u03bc\u03ad\u03b3\u03b1");
const QString outputName = QStringLiteral("Graphiques d'\u00e9t\u00e9");
const char* const chart = "KEP5XX_csv_flashes_with_time_05-03-2014.png";
const char* const detail = "KEP5XX CSV extracted flashes 05-03-2014.csv";

// A day whose preamble names the station and the unit in Windows-1252 (é, °, €).
QByteArray windows1252Day()
{
    using test::dataLine;
    return QByteArray::fromStdString("Station M\xe9t\xe9o, temp\xe9rature en \xb0" "C, co\xfbt 5 \x80\r\n"
                                     + test::headerLine()
                                     + dataLine({"05/03/14", "10:15:30", "1", "0", {"1234", "0", "0", "0"}})
                                     + dataLine({"05/03/14", "11:00:00", "2", "0", {"700", "0", "0", "0"}}));
}

class WindowsPaths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the working folder, whose path has a drive letter (Z: under Wine).
        root = QDir::current().absoluteFilePath(QStringLiteral("windows-paths"));
        ASSERT_TRUE(QDir(root).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root + u'/' + archiveName));
        test::writeFile(root + u'/' + archiveName + "/KEP_DATA_050314.CSV", windows1252Day());
    }
    void TearDown() override { QDir(root).removeRecursively(); }

    ChildRun plot(const QString& archive, const QString& output)
    {
        return test::runChild(KEP_PLOT_PATH,
                              {"flashes", "--archive", archive, "--output", output, "--start", "2014 03 05 10 00",
                               "--end", "2014 03 05 12 00"},
                              root);
    }

    QString root;
};

TEST_F(WindowsPaths, EveryWayOfTypingAFolderReadsAndWritesTheSameFolders)
{
    const QString archive = root + u'/' + archiveName;
    const QString output = root + u'/' + outputName;
    const QString native = QDir::toNativeSeparators(archive);
    const struct {
        const char* name;
        QString archive;
        QString output;
    } cases[] = {
        {"backslashes", native, QDir::toNativeSeparators(output)},
        {"forward slashes", archive, output},
        {"a trailing backslash", native + u'\\', QDir::toNativeSeparators(output) + u'\\'},
        {"a trailing forward slash", archive + u'/', output + u'/'},
        {"slashes of both kinds", QString(archive).replace(u'/', u'\\').replace(QStringLiteral("Zo\u00eb\\"),
                                                                                QStringLiteral("Zo\u00eb/")),
         output},
        {"relative to the working folder", QDir::toNativeSeparators(archiveName), outputName},
        {"the extended-length prefix", QStringLiteral("\\\\?\\") + native,
         QStringLiteral("\\\\?\\") + QDir::toNativeSeparators(output)},
    };
    ASSERT_EQ(archive.mid(1, 2), ":/") << "a drive letter: " << archive.toStdString();
    for (const auto& c : cases) {
        ASSERT_TRUE(QDir(output).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(output));
        const ChildRun r = plot(c.archive, c.output);
        EXPECT_EQ(r.exitCode, 0) << c.name << ": " << r.errors.toStdString();
        EXPECT_EQ(r.lastLine(), "Plotting and csv file complete (2 flashes, 2 plotted)") << c.name;
        EXPECT_TRUE(QFile::exists(output + u'/' + chart)) << c.name;
        EXPECT_TRUE(QFile::exists(output + u'/' + detail)) << c.name;
        EXPECT_EQ(QDir(archive).entryList(QDir::Files), QStringList{"KEP_DATA_050314.CSV"}) << c.name;
    }
}

TEST_F(WindowsPaths, AShareThatDoesNotAnswerIsAFailureNamingTheFolder)
{
    const ChildRun r = plot(QStringLiteral("\\\\kep-no-such-server\\share\\kep"), root);
    EXPECT_EQ(r.exitCode, 2) << r.errors.toStdString();
    EXPECT_TRUE(r.errors.contains(QStringLiteral("\\\\kep-no-such-server\\share\\kep"))) << r.errors.toStdString();
}

TEST(WindowsPathNames, KeepEveryCharacterAndTakeBackslashes)
{
    const struct {
        const char* name;
        QString typed;
        std::wstring spelt;
    } cases[] = {
        {"a folder on a share", QStringLiteral("\\\\server\\share\\kep"), L"\\\\server\\share\\kep"},
        {"a share typed with forward slashes", QStringLiteral("//server/share/kep/"), L"\\\\server\\share\\kep\\"},
        {"a day file on a share", QStringLiteral("\\\\server\\share\\kep/KEP_DATA_050314.CSV"),
         L"\\\\server\\share\\kep\\KEP_DATA_050314.CSV"},
        {"the extended-length prefix", QStringLiteral("\\\\?\\C:\\data/x"), L"\\\\?\\C:\\data\\x"},
        {"a drive letter", QStringLiteral("D:/KEP/Z\u00f6e"), L"D:\\KEP\\Z\u00f6e"},
        {"a name beyond the code page", QStringLiteral("C:\\\u03a9\U0001F329"), L"C:\\\u03a9\U0001F329"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fsPath(c.typed).native(), c.spelt) << c.name;
        EXPECT_EQ(qtName(fsPath(c.typed)), QDir::toNativeSeparators(c.typed)) << c.name;
    }
    EXPECT_EQ(fsPath(QStringLiteral("\\\\server\\share\\kep\\x.png")).parent_path().native(), L"\\\\server\\share\\kep");
}

} // namespace
} // namespace kep
