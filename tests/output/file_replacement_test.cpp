// SPDX-License-Identifier: GPL-3.0-or-later
// A replaced file is the old one or the whole new one; its temporary file
// says what it is, and the next replacement removes the temporaries that
// killed runs left for the same file, and nothing else.

#include "archive/failure.h"
#include "output/file_replacement.h"
#include "test_support/file_size_limit.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <optional>

namespace kep {
namespace {

using test::writeFile;

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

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
    EXPECT_EQ(contentOf(target()), "new bytes");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
    struct stat status {};
    ASSERT_EQ(stat(QFile::encodeName(target()), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST_F(Replacement, WritesBesideTheTargetUnderANameThatSaysWhatItIs)
{
    writeFile(target(), "old");
    {
        FileReplacement file(target(), "the test file");
        file.write("part");
        const QStringList entries = entriesOf(dir.path());
        ASSERT_EQ(entries.size(), 2);
        EXPECT_TRUE(QRegularExpression("^x\\.csv\\.unfinished-[A-Za-z0-9]{6}$").match(entries[1]).hasMatch())
            << entries[1].toStdString();
        EXPECT_EQ(contentOf(target()), "old");
    }
    // Dropped without commit: as if nothing had happened.
    EXPECT_EQ(contentOf(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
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

TEST_F(Replacement, FullDiskLeavesTheOldFileAndNoTemporary)
{
    writeFile(target(), "old");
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
    EXPECT_EQ(contentOf(target()), "old");
    EXPECT_EQ(entriesOf(dir.path()), QStringList{"x.csv"});
}

struct Neighbour {
    const char* name;
    const char* entry;                             // in the target's folder, or "other/" for the folder beside it
    std::function<bool(const QByteArray& path)> make;  // false when it could not be made
    bool removed;
};

bool regularFile(const QByteArray& path)
{
    QFile file(QFile::decodeName(path));
    return file.open(QIODevice::WriteOnly) && file.write("left over") == 9;
}

const Neighbour neighbours[] = {
    {"leftover of the file", "x.csv.unfinished-Abc123", regularFile, true},
    {"second leftover of the file", "x.csv.unfinished-000000", regularFile, true},
    {"leftover of another file", "y.csv.unfinished-Abc123", regularFile, false},
    {"leftover of a longer name", "xx.csv.unfinished-Abc123", regularFile, false},
    {"leftover of a name with more after it", "x.csv.old.unfinished-Abc123", regularFile, false},
    {"five letters", "x.csv.unfinished-Abc12", regularFile, false},
    {"seven letters", "x.csv.unfinished-Abc1234", regularFile, false},
    {"a letter that is no letter or digit", "x.csv.unfinished-Abc_23", regularFile, false},
    {"folder of that name", "x.csv.unfinished-Folder",
     [](const QByteArray& path) { return mkdir(path, 0755) == 0; }, false},
    {"fifo of that name", "x.csv.unfinished-Fifo00",
     [](const QByteArray& path) { return mkfifo(path, 0644) == 0; }, false},
    {"link of that name", "x.csv.unfinished-Link00",
     [](const QByteArray& path) { return regularFile(path + ".target") && symlink(path + ".target", path) == 0; },
     false},
    {"leftover of the same name in another folder", "other/x.csv.unfinished-Abc123", regularFile, false},
};

TEST_F(Replacement, NextReplacementRemovesOnlyTheLeftoversOfItsFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    for (const Neighbour& n : neighbours)
        ASSERT_TRUE(n.make(QFile::encodeName(dir.filePath(n.entry)))) << n.name;
    // A writer that still runs keeps its temporary file, and then commits.
    FileReplacement running(target(), "the test file");
    running.write("running");
    const QStringList before = entriesOf(dir.path());

    replaceFile(target(), "the test file", view("new"));
    EXPECT_EQ(contentOf(target()), "new");
    for (const Neighbour& n : neighbours) {
        struct stat status {};
        const bool present = lstat(QFile::encodeName(dir.filePath(n.entry)), &status) == 0;
        EXPECT_EQ(present, !n.removed) << n.name;
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("x.csv.unfinished-Link00.target")));
    QStringList after = entriesOf(dir.path());
    QStringList expected = before;
    expected.removeAll("x.csv.unfinished-Abc123");
    expected.removeAll("x.csv.unfinished-000000");
    if (!before.contains("x.csv"))
        expected.append("x.csv");
    expected.sort();
    EXPECT_EQ(after, expected) << "the running writer's temporary file stays";

    running.commit();
    EXPECT_EQ(contentOf(target()), "running");
}

} // namespace
} // namespace kep
