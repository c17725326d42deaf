// SPDX-License-Identifier: GPL-3.0-or-later
// A replaced file is the old one or the whole new one; its temporary file
// has no name while it is written, in the target's folder, and each
// replacement first removes the temporaries that earlier runs left in its
// folder and no writer holds, and nothing else.

#include "archive/failure.h"
#include "output/file_replacement.h"
#include "test_support/file_size_limit.h"
#include "test_support/files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace kep {
namespace {

using test::fileBytes;
using test::writeFile;

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

std::string_view view(const char* text)
{
    return text;
}

class Replacement : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath("x.csv"); }
};

TEST_F(Replacement, PutsTheWholeNewFileInPlaceKeepingItsPermissions)
{
    writeFile(target(), "old");
    ASSERT_EQ(chmod(QFile::encodeName(target()), 0640), 0);
    replaceFile(target(), "the test file", view("new bytes"));
    EXPECT_EQ(fileBytes(target()), "new bytes");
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

TEST_F(Replacement, WritesBesideTheTargetWithoutANameUntilItIsWhole)
{
    writeFile(target(), "old");
    {
        FileReplacement file(target(), "the test file");
        file.write("part");
        // In the target's folder, so that it can take the target's place;
        // nothing there for a killed run to leave.
        EXPECT_EQ(unnamedFilesIn(dir.path()).size(), 1);
        EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
        EXPECT_EQ(fileBytes(target()), "old");
    }
    // Dropped without commit: as if nothing had happened.
    EXPECT_EQ(fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    EXPECT_TRUE(unnamedFilesIn(dir.path()).isEmpty());
}

TEST_F(Replacement, FailureNamesTheFileItsKindAndTheReason)
{
    try {
        replaceFile(dir.filePath("missing/x.png"), "the chart file", view("bytes"));
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(std::string(failure.what()), "Cannot write the chart file \"" + dir.path().toStdString()
                                                   + "/missing/x.png\": No such file or directory");
    }
}

// Made an hour before this run began, as a killed run's leftover is.
void makeOld(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite)) << path.toStdString();
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
}

TEST_F(Replacement, FullDiskLeavesTheOldFileAndNoTemporary)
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
    EXPECT_EQ(fileBytes(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
}

struct Neighbour {
    const char* name;
    const char* entry;                             // in the target's folder, or "other/" for the folder beside it
    std::function<bool(const QByteArray& path)> make;  // false when it could not be made
    bool old;                                      // made before the run began
    bool removed;
};

bool regularFile(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write("left over") == 9;
}

const Neighbour neighbours[] = {
    {"leftover of the file", "x.csv.unfinished-Abc123", regularFile, true, true},
    {"second leftover of the file", "x.csv.unfinished-000000", regularFile, true, true},
    {"leftover of another file", "y.csv.unfinished-Abc123", regularFile, true, true},
    {"leftover of a longer name", "xx.csv.unfinished-Abc123", regularFile, true, true},
    {"leftover of a name with more after it", "x.csv.old.unfinished-Abc123", regularFile, true, true},
    {"leftover of another output", "KEP5XX_warning_flags_05-03-2014.png.unfinished-zZ09aA", regularFile, true, true},
    {"made since the run began", "y.csv.unfinished-Newer0", regularFile, false, false},
    {"no name before the mark", ".unfinished-Abc123", regularFile, true, false},
    {"five letters", "x.csv.unfinished-Abc12", regularFile, true, false},
    {"seven letters", "x.csv.unfinished-Abc1234", regularFile, true, false},
    {"a letter that is no letter or digit", "x.csv.unfinished-Abc_23", regularFile, true, false},
    {"folder of that name", "x.csv.unfinished-Folder",
     [](const QByteArray& path) { return mkdir(path, 0755) == 0; }, true, false},
    {"fifo of that name", "x.csv.unfinished-Fifo00",
     [](const QByteArray& path) { return mkfifo(path, 0644) == 0; }, true, false},
    {"link of that name", "x.csv.unfinished-Link00",
     [](const QByteArray& path) { return regularFile(path + ".target") && symlink(path + ".target", path) == 0; },
     true, false},
    {"leftover of the same name in another folder", "other/x.csv.unfinished-Abc123", regularFile, true, false},
};

TEST_F(Replacement, EachReplacementFirstRemovesTheLeftoversOfEarlierRunsInItsFolder)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    for (const Neighbour& n : neighbours) {
        const QByteArray path = QFile::encodeName(dir.filePath(n.entry));
        ASSERT_TRUE(n.make(path)) << n.name;
        // A link's own time is not the one looked at: its target's is.
        const QByteArray timed = QByteArray(n.entry).endsWith("Link00") ? path + ".target" : path;
        const timespec times[2] = {{0, UTIME_OMIT}, {time(nullptr) - (n.old ? 3600 : -3600), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, timed, times, 0), 0) << n.name;
    }
    // A writer of another process that still runs holds its temporary file.
    const QString held = dir.filePath("z.png.unfinished-Held00");
    writeFile(held, "being written");
    makeOld(held);
    const int holder = open(QFile::encodeName(held), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    // A writer of this run keeps its file, and then commits.
    FileReplacement running(target(), "the test file");
    running.write("running");

    replaceFile(dir.filePath("y.csv"), "the test file", view("new"));
    EXPECT_EQ(fileBytes(dir.filePath("y.csv")), "new");
    for (const Neighbour& n : neighbours) {
        struct stat status {};
        const bool present = lstat(QFile::encodeName(dir.filePath(n.entry)), &status) == 0;
        EXPECT_EQ(present, !n.removed) << n.name;
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("x.csv.unfinished-Link00.target")));
    EXPECT_TRUE(QFile::exists(held)) << "a held temporary file stays";
    close(holder);

    running.commit();
    EXPECT_EQ(fileBytes(target()), "running");
}

} // namespace
} // namespace kep
