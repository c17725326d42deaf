// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/settings_file.h"

#include "settings/npy_text_array.h"
#ifndef _WIN32
#include "test_support/file_size_limit.h"
#endif
#include "test_support/files.h"
#include "test_support/settings_fields.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kep {
namespace {

// Folders as given, every option at its default.
Settings foldersOnly(const QString& Ilocval, const QString& Olocval)
{
    Settings settings;
    settings.Ilocval = Ilocval;
    settings.Olocval = Olocval;
    return settings;
}

class SettingsFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void writeFile(const QByteArray& bytes) { test::writeFile(path, bytes); }

    QByteArray contents() const { return test::fileBytes(path); }

    QStringList filesInFolder() const { return QDir(folder.path()).entryList(QDir::Files); }

    QTemporaryDir folder;
    const QString path = folder.filePath(settingsFileName);
    const std::vector<std::string> defaults = fieldsOf(Settings{});
};

struct RoundTripCase {
    const char* name;
    Settings stored;
    std::vector<std::string> loaded;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsRoundTrip : public SettingsFile, public testing::WithParamInterface<RoundTripCase> {};

TEST_P(SettingsRoundTrip, LoadsWhatWasStored)
{
    ASSERT_EQ(storeSettings(GetParam().stored, path), std::nullopt);
    EXPECT_EQ(fieldsOf(loadSettings(path)), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRoundTrip,
    testing::Values(
        RoundTripCase{"flags_off_and_jpeg", {"C:/a", "D:/b", ChartFormat::Jpeg, 0, "5", 0},
                      {"C:/a", "D:/b", "jpeg", "0", "5.0", "0"}},
        RoundTripCase{"folders_beyond_latin",
                      {QStringLiteral("C:/Données/éclair ⚡"), QStringLiteral("\\\\srv\\\U0001F329"), ChartFormat::Tiff, 1, "",
                       1},
                      {"C:/Données/éclair ⚡", "\\\\srv\\\U0001F329", "tiff", "1", "", "1"}},
        RoundTripCase{"empty_folders", {"", "", ChartFormat::Pdf, 1, "", 1}, {"", "", "pdf", "1", "", "1"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RangeCase {
    const char* name;
    const char* typed;
    const char* loaded;
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsRange : public SettingsFile, public testing::WithParamInterface<RangeCase> {};

// The range comes back as the shortest text of its number, or empty when it is none.
TEST_P(SettingsRange, ComesBackAsItsNumber)
{
    Settings stored = foldersOnly("C:/a", "D:/b");
    stored.maxrangeval = GetParam().typed;
    ASSERT_EQ(storeSettings(stored, path), std::nullopt);
    stored.maxrangeval = GetParam().loaded;
    EXPECT_EQ(fieldsOf(loadSettings(path)), fieldsOf(stored));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRange,
                         testing::Values(RangeCase{"whole_number", "50", "50.0"},
                                         RangeCase{"fraction", "12.5", "12.5"},
                                         RangeCase{"exponent_and_blanks", " 1e3 ", "1000.0"},
                                         RangeCase{"negative_zero", "-0", "-0.0"},
                                         RangeCase{"tiny", "0.00001", "1e-05"},
                                         RangeCase{"empty", "", ""},
                                         RangeCase{"no_number", "abc", ""},
                                         RangeCase{"decimal_comma", "12,5", ""},
                                         RangeCase{"infinite", "1e999", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct LoadCase {
    const char* name;
    QStringList entries;
    std::vector<std::string> loaded;
    friend void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsLoad : public SettingsFile, public testing::WithParamInterface<LoadCase> {};

// Entries the form cannot hold leave their fields at the defaults; the others still load.
TEST_P(SettingsLoad, KeepsOnlyWhatTheFormCanShow)
{
    writeFile(encodeNpyTextArray(GetParam().entries));
    EXPECT_EQ(fieldsOf(loadSettings(path)), GetParam().loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    testing::Values(
        LoadCase{"csv_flag_zero_with_blanks_and_leading_zero", {"a", "b", "pdf", " 00 ", "", "0"},
                 {"a", "b", "pdf", "0", "", "0"}},
        LoadCase{"csv_flag_two", {"a", "b", "pdf", "2", "", "0"}, {"a", "b", "pdf", "2", "", "0"}},
        LoadCase{"csv_flag_negative_with_blanks", {"a", "b", "pdf", " -7 ", "", "0"}, {"a", "b", "pdf", "-7", "", "0"}},
        LoadCase{"csv_flag_beyond_int", {"a", "b", "pdf", "2147483648", "", "0"}, {"a", "b", "pdf", "1", "", "0"}},
        LoadCase{"csv_flag_no_integer", {"a", "b", "pdf", "0.0", "", "0"}, {"a", "b", "pdf", "1", "", "0"}},
        LoadCase{"lines_flag_negative", {"a", "b", "pdf", "0", "", "-1"}, {"a", "b", "pdf", "0", "", "1"}},
        LoadCase{"lines_flag_text", {"a", "b", "pdf", "0", "", "yes"}, {"a", "b", "pdf", "0", "", "1"}},
        LoadCase{"format_upper_case", {"a", "b", "PDF", "0", "", "0"}, {"a", "b", "png", "0", "", "0"}},
        LoadCase{"format_unknown", {"a", "b", "gif", "0", "", "0"}, {"a", "b", "png", "0", "", "0"}},
        LoadCase{"one_entry", {"C:/a"}, {"C:/a", "", "png", "1", "", "1"}},
        LoadCase{"five_entries", {"a", "b", "tiff", "0", "3"}, {"a", "b", "tiff", "0", "3.0", "1"}},
        LoadCase{"no_entries", {}, fieldsOf(Settings{})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFile, MissingFileGivesDefaults)
{
    EXPECT_EQ(fieldsOf(loadSettings(path)), defaults);
}

TEST_F(SettingsFile, FolderInPlaceOfTheFileGivesDefaultsAndCannotBeStored)
{
    ASSERT_TRUE(QDir().mkpath(path + "/inside"));
    EXPECT_EQ(fieldsOf(loadSettings(path)), defaults);
    const std::optional<Failure> failure = storeSettings(foldersOnly("C:/a", "D:/b"), path);
    ASSERT_TRUE(failure);
    EXPECT_NE(std::string(failure->what()).find(QDir::toNativeSeparators(path).toStdString()), std::string::npos)
        << failure->what();
    EXPECT_TRUE(QFileInfo(path + "/inside").isDir());
}

// Six entries of a Windows path's greatest length fit; a file far beyond that is no settings file.
TEST_F(SettingsFile, OversizedFileGivesDefaults)
{
    const QString longest(32767, 'x');
    writeFile(encodeNpyTextArray({longest, longest, "pdf", "0", "1", "0"}));
    EXPECT_EQ(loadSettings(path).plot_type, ChartFormat::Pdf);
    writeFile(encodeNpyTextArray({QString(300000, 'x'), "D:/b", "pdf", "0", "1", "0"}));
    EXPECT_EQ(fieldsOf(loadSettings(path)), defaults);
}

TEST_F(SettingsFile, StoreIntoMissingFolderFails)
{
    const QString missing = folder.filePath("missing");
    EXPECT_TRUE(storeSettings(foldersOnly("C:/a", "D:/b"), missing + "/" + settingsFileName));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(SettingsFile, StoreReplacesALongerFile)
{
    ASSERT_EQ(storeSettings(foldersOnly(QString(200, 'a'), QString(200, 'b')), path), std::nullopt);
    const qint64 longer = QFileInfo(path).size();
    ASSERT_EQ(storeSettings(foldersOnly("C:/a", "D:/b"), path), std::nullopt);
    EXPECT_EQ(fieldsOf(loadSettings(path)), (std::vector<std::string>{"C:/a", "D:/b", "png", "1", "", "1"}));
    EXPECT_LT(QFileInfo(path).size(), longer);
    EXPECT_EQ(filesInFolder(), QStringList{settingsFileName});
}

#ifndef _WIN32  // a write cut short needs a POSIX file size limit
TEST_F(SettingsFile, FailedStoreLeavesThePreviousFileUntouched)
{
    ASSERT_EQ(storeSettings(Settings{"C:/a", "D:/b", ChartFormat::Pdf, 0, "50", 0}, path), std::nullopt);
    const QByteArray previous = contents();
    std::optional<Failure> failure;
    {
        const FileSizeLimit limit(16);
        failure = storeSettings(foldersOnly("C:/other", "D:/other"), path);
    }
    EXPECT_TRUE(failure);
    EXPECT_EQ(contents(), previous);
    EXPECT_EQ(filesInFolder(), QStringList{settingsFileName});
}
#endif

} // namespace
} // namespace kep
