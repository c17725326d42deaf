// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows a replacement's temporary file has a name throughout, which
// only its writer may remove; a target that another program holds open is a
// failure with its reason, the target as it was and no temporary left; a
// reader of the old file reads it whole, whether the replacement took its
// name or failed; and a stop removes the temporary being written.

#include "archive/failure.h"
#include "output/file_replacement.h"
#include "test_support/files.h"
#include "test_support/held_file.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kep {
namespace {

using test::HeldFile;
using test::writeFile;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class WindowsReplacement : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath("x.csv"); }

    // The failure of replacing the target with "new", or nothing when it was replaced.
    std::optional<std::string> replaceWithNew() const
    {
        try {
            replaceFile(target(), "the test file", "new");
        } catch (const Failure& failure) {
            return failure.what();
        }
        return std::nullopt;
    }
};

TEST_F(WindowsReplacement, WritesUnderATemporaryNameThatOnlyItsWriterMayRemove)
{
    writeFile(target(), "old");
    {
        FileReplacement file(target(), "the test file");
        file.write("part");
        const QStringList entries = entriesOf(dir.path());
        ASSERT_EQ(entries.size(), 2) << entries.join(' ').toStdString();
        EXPECT_EQ(entries[0], "x.csv");
        EXPECT_TRUE(QRegularExpression("^x\\.csv\\.unfinished-[A-Za-z0-9]{6}$").match(entries[1]).hasMatch())
            << entries[1].toStdString();
        // As another run's clean-up would try: the writer's handle shares no deletion.
        EXPECT_FALSE(QFile::remove(dir.filePath(entries[1])));
        EXPECT_EQ(test::fileBytes(target()), "old");
    }
    // Dropped without commit: as if nothing had happened.
    EXPECT_EQ(test::fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
}

// A chart open in a picture viewer, which shares nothing.
TEST_F(WindowsReplacement, ATargetHeldOpenIsAFailureWithItsReasonAndLeavesNoTemporary)
{
    writeFile(target(), "old");
    {
        HeldFile viewer(target(), HeldFile::Hold::WithoutSharing);
        const std::optional<std::string> failure = replaceWithNew();
        ASSERT_TRUE(failure.has_value());
        const std::string named = "Cannot write the test file \"" + QDir::toNativeSeparators(target()).toStdString() + "\": ";
        EXPECT_TRUE(failure->starts_with(named) && failure->size() > named.size()) << *failure;
        EXPECT_EQ(viewer.bytes(), "old");
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    }
    EXPECT_EQ(test::fileBytes(target()), "old");
    EXPECT_FALSE(replaceWithNew().has_value());
    EXPECT_EQ(test::fileBytes(target()), "new");
}

// A reader that lets others replace the file, as the archive's readers open a
// day file: where the system replaces a file held so (POSIX semantics) the
// reader keeps the old one, elsewhere (Wine among them) the replacement fails.
TEST_F(WindowsReplacement, AReaderOfTheOldFileReadsItWholeWhetherOrNotItIsReplaced)
{
    writeFile(target(), "old");
    HeldFile reader(target(), HeldFile::Hold::SharingAll);
    const std::optional<std::string> failure = replaceWithNew();
    EXPECT_EQ(reader.bytes(), "old");
    EXPECT_EQ(test::fileBytes(target()), failure ? "old" : "new") << failure.value_or("replaced");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
}

TEST_F(WindowsReplacement, AStopWhileWritingRemovesTheTemporaryAndTheTargetStays)
{
    writeFile(target(), "old");
    {
        FileReplacement file(target(), "the test file");
        file.write("part");
        // As the console's handler does on Ctrl+C, on a thread of its own.
        removeTemporariesBeingWritten();
        EXPECT_THROW(file.commit(), Failure);
    }
    EXPECT_EQ(test::fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    // The stop took only that writer's file: the next replacement works.
    replaceFile(target(), "the test file", "new");
    EXPECT_EQ(test::fileBytes(target()), "new");
}

} // namespace
} // namespace kep
