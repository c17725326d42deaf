// SPDX-License-Identifier: GPL-3.0-or-later
// On POSIX systems a replaced file keeps its permissions, its temporary
// file has no name while it is written, and a full disk leaves the old file
// and no temporary.

#include "archive/failure.h"
#include "output/file_replacement.h"
#include "test_support/file_size_limit.h"
#include "test_support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <optional>

namespace kep {
namespace {

using test::writeFile;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string_view view(const char* text)
{
    return text;
}

class PosixReplacement : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath("x.csv"); }
};

TEST_F(PosixReplacement, PutsTheWholeNewFileInPlaceKeepingItsPermissions)
{
    writeFile(target(), "old");
    ASSERT_EQ(chmod(QFile::encodeName(target()), 0640), 0);
    replaceFile(target(), "the test file", view("new bytes"));
    EXPECT_EQ(test::fileBytes(target()), "new bytes");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(target()), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// The files this process holds open in `folder` that have no name there
// any more (an unnamed file shows as "#inode (deleted)").
QStringList unnamedFilesIn(const QString& folder)
{
    QStringList found;
    const QString inFolder = QDir(folder).canonicalPath() + u'/';
    for (const QString& fd : QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t length = readlink(QFile::encodeName("/proc/self/fd/" + fd), target, sizeof target);
        const QString name = length > 0 ? QFile::decodeName(QByteArray(target, int(length))) : QString();
        if (name.startsWith(inFolder) && name.endsWith(" (deleted)") && !name.mid(inFolder.size()).contains(u'/'))
            found.append(name);
    }
    return found;
}

TEST_F(PosixReplacement, WritesBesideTheTargetWithoutANameUntilItIsWhole)
{
    writeFile(target(), "old");
    {
        FileReplacement file(target(), "the test file");
        file.write("part");
        // In the target's folder, so that it can take the target's place;
        // nothing there for a killed run to leave.
        EXPECT_EQ(unnamedFilesIn(dir.path()).size(), 1);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
        EXPECT_EQ(test::fileBytes(target()), "old");
    }
    // Dropped without commit: as if nothing had happened.
    EXPECT_EQ(test::fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    EXPECT_TRUE(unnamedFilesIn(dir.path()).isEmpty());
}

// Made an hour before this run began, as a killed run's leftover is.
void makeOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
}

TEST_F(PosixReplacement, FullDiskLeavesTheOldFileAndNoTemporary)
{
    writeFile(target(), "old");
    // Taken away before the write: its room may be what the write needs.
    writeFile(dir.filePath("x.csv.unfinished-Abc123"), "a killed run's leftover");
    makeOld(dir.filePath("x.csv.unfinished-Abc123"));
    std::optional<std::string> failure;
    {
        const FileSizeLimit limit(8);
        try {
            replaceFile(target(), "the test file", view("more than eight bytes"));
        } catch (const Failure& f) {
            failure = f.what();
        }
    }
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("File too large"), std::string::npos) << *failure;
    EXPECT_EQ(test::fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
}

} // namespace
} // namespace kep
