// SPDX-License-Identifier: GPL-3.0-or-later
// Under an ISO-8859-1 locale (made by the CTest fixture latin1_locale with
// localedef, and set for this program and the programs it starts), an archive folder whose
// name and preamble hold ISO-8859-1 bytes reads and plots, through kep-plot
// and through the window; the charts, the detail file and the settings file
// keep the folder names, so the same locale finds them again. Under a UTF-8
// locale, the same bytes in a line still end the read, naming file and line.

#include "plotter/main_window.h"
#include "charts/chart_factory.h"
#include "settings/settings_file.h"
#include "test_support/archive_text.h"
#include "test_support/child_process.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <locale.h>  // newlocale, which <clocale> does not declare

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The locale of the whole program, set before any test reads it: the
// system's when it has one (tools/install-deps.sh makes it), otherwise the
// fixture's.
class Latin1Locale : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (locale_t system = newlocale(LC_CTYPE_MASK, "en_US.ISO-8859-1", locale_t(0)))
            freelocale(system);
        else
            setenv("LOCPATH", KEP_LOCALES, 1);
        setenv("LC_ALL", "en_US.ISO-8859-1", 1);
    }
};
const auto* const latin1Locale = ::testing::AddGlobalTestEnvironment(new Latin1Locale);

// The names as the file system holds them: ISO-8859-1 bytes.
const std::string archiveName = "M\xe9t\xe9o";            // Météo
const std::string outputName = "Graphiques d'\xe9t\xe9";  // Graphiques d'été
const std::string chartName = "KEP5XX_csv_flashes_with_time_05-03-2014.png";
const std::string detailName = "KEP5XX CSV extracted flashes 05-03-2014.csv";
const char* const success = "Plotting and csv file complete (2 flashes, 2 plotted)";

// A day whose preamble names the station and the unit in ISO-8859-1.
std::string latin1Day()
{
    using kep::test::dataLine;
    return "Station M\xe9t\xe9o, temp\xe9rature en \xb0" "C\r\n" + kep::test::headerLine()
           + dataLine({"05/03/14", "10:15:30", "1", "0", {"1234", "0", "0", "0"}, {"90", "0", "0", "0"}})
           + dataLine({"05/03/14", "11:00:00", "2", "0", {"700", "0", "0", "0"}, {"45", "0", "0", "0"}});
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// `bytes` as one word of a shell command: every byte but letters, digits and
// a few safe signs written as an octal escape for printf.
QString shellWord(const std::string& bytes)
{
    QString escaped;
    for (unsigned char c : bytes) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-')
            escaped += QChar(c);
        else
            escaped += QString("\\%1").arg(unsigned(c), 3, 8, QChar('0'));
    }
    return "\"$(printf '" + escaped + "')\"";
}

// kep-plot with the folder arguments given as the file system's bytes,
// which the process starter would send as UTF-8: a shell spells them.
kep::test::ChildRun kepPlotWithBytes(const fs::path& archive, const fs::path& output,
                                     const QProcessEnvironment& environment)
{
    const QString command = QString("exec '%1' flashes --archive %2 --output %3 --start '2014 03 05 10 00' --end "
                                    "'2014 03 05 12 00' --max-range 50")
                                .arg(KEP_PLOT_PATH, shellWord(archive.native()), shellWord(output.native()));
    return kep::test::runChild("/bin/sh", {"-c", command}, QString(), environment);
}

class OtherEncoding : public ::testing::Test {
protected:
    QTemporaryDir dir;
    fs::path base;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        base = fs::path(dir.path().toStdString());
        fs::create_directory(base / archiveName);
        fs::create_directory(base / outputName);
        writeBytes(base / archiveName / "KEP_DATA_050314.CSV", latin1Day());
    }

    // Also removes the names QTemporaryDir would spell in UTF-8.
    void TearDown() override { fs::remove_all(base); }

    // Nothing was made under the UTF-8 spelling of the names: the folder
    // holds the two folders and the `others` (sorted) only.
    void expectOnlyTheLatin1Names(const std::vector<std::string>& others = {})
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(base))
            names.push_back(entry.path().filename().native());
        std::sort(names.begin(), names.end());
        std::vector<std::string> expected{outputName, archiveName};
        expected.insert(expected.end(), others.begin(), others.end());
        EXPECT_EQ(names, expected);
    }
};

TEST_F(OtherEncoding, TheLocaleIsIso8859_1)
{
    EXPECT_EQ(kep::TextEncoding::fromLocale().name(), "ISO-8859-1")
        << "the locale made by the fixture latin1_locale is missing";
}

TEST_F(OtherEncoding, KepPlotReadsAndWritesFoldersNamedInTheLocale)
{
    const auto r = kepPlotWithBytes(base / archiveName, base / outputName, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(r.exitCode, 0) << r.errors.toStdString();
    EXPECT_EQ(r.lastLine().toStdString(), success);
    EXPECT_TRUE(fs::is_regular_file(base / outputName / chartName));
    EXPECT_TRUE(fs::is_regular_file(base / outputName / detailName));
    expectOnlyTheLatin1Names();
}

TEST_F(OtherEncoding, KepPlotNamesAFolderInTheLocaleWhenItFails)
{
    fs::remove(base / archiveName / "KEP_DATA_050314.CSV");
    const auto r = kepPlotWithBytes(base / archiveName, base / outputName, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.lastLine().toStdString(), "No KEP data CSV files in this folder");
    fs::remove_all(base / archiveName);
    const auto gone = kepPlotWithBytes(base / archiveName, base / outputName, QProcessEnvironment::systemEnvironment());
    EXPECT_EQ(gone.exitCode, 2);
    // Printed in the locale's encoding, as the folder's own name.
    EXPECT_TRUE(gone.errorBytes.contains(QByteArray::fromStdString(archiveName))) << gone.errors.toStdString();
}

TEST_F(OtherEncoding, UnderAUtf8LocaleTheSameBytesEndTheReadNamingFileAndLine)
{
    const fs::path archive = base / "ascii-archive";
    fs::create_directory(archive);
    writeBytes(archive / "KEP_DATA_050314.CSV", latin1Day());
    QProcessEnvironment utf8 = QProcessEnvironment::systemEnvironment();
    utf8.insert("LC_ALL", "C.UTF-8");
    const auto r = kepPlotWithBytes(archive, base / outputName, utf8);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.lastLine().toStdString(), "Processing...");
    EXPECT_TRUE(r.errors.contains("KEP_DATA_050314.CSV, line 1: the text is not valid UTF-8")) << r.errors.toStdString();
}

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "other_encoding_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

void setText(kep::MainWindow& window, const char* entry, const QString& text)
{
    QLineEdit* edit = window.findChild<QLineEdit*>(entry);
    ASSERT_NE(edit, nullptr) << entry;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    // Key by key, each with its text: keyClicks takes only ASCII.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QString textOf(kep::MainWindow& window, const char* name)
{
    if (auto* edit = window.findChild<QLineEdit*>(name))
        return edit->text();
    auto* label = window.findChild<QLabel*>(name);
    return label ? label->text() : QString("(no %1)").arg(name);
}

// The window 2014-03-05 10:00 to 12:00, typed.
void typeDates(kep::MainWindow& window)
{
    const char* const dates[][2] = {{"st_yyyyval", "2014"}, {"st_mmval", "03"}, {"st_ddval", "05"},
                                    {"st_hhval", "10"},     {"st_mnval", "00"}, {"ed_yyyyval", "2014"},
                                    {"ed_mmval", "03"},     {"ed_ddval", "05"}, {"ed_hhval", "12"},
                                    {"ed_mnval", "00"}};
    for (const auto& [entry, text] : dates)
        setText(window, entry, text);
}

TEST_F(OtherEncoding, TheWindowReadsWritesAndRemembersFoldersNamedInTheLocale)
{
    ensureApplication();
    const auto charts = kep::makeChartMaker();
    const QString settings = dir.filePath(kep::settingsFileName);
    // The folders as a user types them: characters, which the locale spells.
    const QString archive = dir.filePath(QString::fromLatin1(archiveName));
    const QString output = dir.filePath(QString::fromLatin1(outputName));
    {
        kep::MainWindow window({kep::TextEncoding::fromLocale(), settings, {}, {}, {}}, *charts);
        window.show();
        setText(window, "Ilocval", archive);
        setText(window, "Olocval", output);
        typeDates(window);
        QTest::mouseClick(window.findChild<QAbstractButton*>("plotF"), Qt::LeftButton);
        EXPECT_EQ(textOf(window, "Fstatus").toStdString(), success);
    }
    EXPECT_TRUE(fs::is_regular_file(base / outputName / chartName));
    EXPECT_TRUE(fs::is_regular_file(base / outputName / detailName));

    // The next start in the same locale finds both folders again.
    fs::remove(base / outputName / chartName);
    kep::MainWindow again({kep::TextEncoding::fromLocale(), settings, {}, {}, {}}, *charts);
    again.show();
    EXPECT_EQ(textOf(again, "Ilocval"), archive);
    EXPECT_EQ(textOf(again, "Olocval"), output);
    typeDates(again);
    QTest::mouseClick(again.findChild<QAbstractButton*>("plotF"), Qt::LeftButton);
    EXPECT_EQ(textOf(again, "Fstatus").toStdString(), success);
    EXPECT_TRUE(fs::is_regular_file(base / outputName / chartName));
    expectOnlyTheLatin1Names({"lastconfig.npy"});
}

} // namespace
