// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs' guard knows a day file by its identity (device and inode, on
// Windows the volume serial and the file index) under any spelling of its
// folder, a hard link, and in the archive folder a name that the file system
// takes for the day file's.

#include "archive/file_names.h"
#include "output/output_guard.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace kep {
namespace {

class OutputGuard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        test::writeFile(archive() + "/KEP_DATA_050314.CSV", "day");
        test::writeFile(dir.filePath("out/report.csv"), "report");
    }

    QString archive() const { return dir.filePath("archive"); }
    // The clash's sentence up to what it forbids, or "none".
    std::string clashOf(const QString& target) const
    {
        const auto clash = archiveClash(target, archive());
        return clash ? clash->left(clash->lastIndexOf(QLatin1String(": "))).toStdString() : "none";
    }

    QTemporaryDir dir;
};

TEST_F(OutputGuard, KnowsADayFileUnderAnyNameOfIt)
{
    const auto shown = [](const QString& path) { return '"' + QDir::toNativeSeparators(path).toStdString() + '"'; };
    const QString day = archive() + "/KEP_DATA_050314.CSV";
    std::filesystem::create_hard_link(fsPath(day), fsPath(dir.filePath("out/link.csv")));
    // A file system that ignores letter case (Windows') takes this name for the day file's.
    const bool caseIgnored = QFile::exists(archive() + "/kep_data_050314.csv");
    const struct {
        const char* name;
        QString target;
        std::string clash;
    } cases[] = {
        {"the day file", day, shown(day) + " is a day file of the archive " + shown(archive())},
        {"a day file's name not yet written", archive() + "/KEP_DATA_060314.CSV",
         shown(archive() + "/KEP_DATA_060314.CSV") + " would be read as a day file of the archive " + shown(archive())},
        {"the folder spelt another way", dir.filePath("out/../archive/KEP_DATA_050314.CSV"),
         shown(dir.filePath("out/../archive/KEP_DATA_050314.CSV")) + " is a day file of the archive " + shown(archive())},
        {"the system's own separators", QDir::toNativeSeparators(day),
         shown(day) + " is a day file of the archive " + shown(archive())},
        {"a hard link elsewhere", dir.filePath("out/link.csv"),
         shown(dir.filePath("out/link.csv")) + " is the day file " + shown(archive() + "/KEP_DATA_050314.CSV")
             + " of the archive under another name"},
        {"the name in another letter case", archive() + "/kep_data_050314.csv",
         caseIgnored ? shown(archive() + "/kep_data_050314.csv") + " is the day file " + shown(day)
                           + " of the archive under another name"
                     : "none"},
        {"another file", dir.filePath("out/report.csv"), "none"},
        {"a file not yet written", dir.filePath("out/new.csv"), "none"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clashOf(c.target), c.clash) << c.name;
}

} // namespace
} // namespace kep
