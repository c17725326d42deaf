// SPDX-License-Identifier: GPL-3.0-or-later
// A replacement's failure names the file, its kind and the reason; each
// replacement first removes the temporaries that earlier runs left in its
// folder and no writer holds, and nothing else.

#include "archive/failure.h"
#include "archive/file_names.h"
#include "output/file_replacement.h"
#include "test_support/file_times.h"
#include "test_support/files.h"
#include "test_support/held_file.h"
#include "test_support/platform_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace kep {
namespace {

using test::fileBytes;
using test::writeFile;

std::string_view view(const char* text)
{
    return text;
}

class Replacement : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString target() const { return dir.filePath("x.csv"); }
};

TEST_F(Replacement, FailureNamesTheFileItsKindAndTheReason)
{
    try {
        replaceFile(dir.filePath("missing/x.png"), "the chart file", view("bytes"));
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_TRUE(test::sameUpToTheReason(
            failure.what(), "Cannot write the chart file \""
                                + QDir::toNativeSeparators(dir.path() + "/missing/x.png").toStdString()
                                + "\": No such file or directory"));
    }
}

struct Neighbour {
    const char* name;
    const char* entry;                             // in the target's folder, or "other/" for the folder beside it
    std::function<bool(const QString& path)> make;  // false when it could not be made
    bool old;                                      // made before the run began
    bool removed;
};

bool regularFile(const QString& path)
{
    QFile file(path);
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
    {"folder of that name", "x.csv.unfinished-Folder", [](const QString& path) { return QDir().mkdir(path); }, true,
     false},
#ifndef _WIN32  // FIFOs and symbolic links are POSIX files
    {"fifo of that name", "x.csv.unfinished-Fifo00",
     [](const QString& path) { return mkfifo(QFile::encodeName(path), 0644) == 0; }, true, false},
    {"link of that name", "x.csv.unfinished-Link00",
     [](const QString& path) {
         return regularFile(path + ".target")
                && symlink(QFile::encodeName(path + ".target"), QFile::encodeName(path)) == 0;
     },
     true, false},
#endif
    {"leftover of the same name in another folder", "other/x.csv.unfinished-Abc123", regularFile, true, false},
};

bool present(const QString& path)
{
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), error));
}

TEST_F(Replacement, EachReplacementFirstRemovesTheLeftoversOfEarlierRunsInItsFolder)
{
    using namespace std::chrono_literals;
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const Neighbour& n : neighbours) {
        const QString path = dir.filePath(n.entry);
        ASSERT_TRUE(n.make(path)) << n.name;
        // A link's own time is not the one looked at: its target's is, and the time is set through the link.
        test::setLastWriteTime(path, now + (n.old ? -1h : 1h));
    }
    // A writer of another process that still runs holds its temporary file.
    const QString heldName = dir.filePath("z.png.unfinished-Held00");
    writeFile(heldName, "being written");
    test::setLastWriteTime(heldName, now - 1h);
    std::optional<test::HeldFile> held(std::in_place, heldName, test::HeldFile::Hold::AsWriter);
    // A writer of this run keeps its file, and then commits.
    FileReplacement running(target(), "the test file");
    running.write("running");

    replaceFile(dir.filePath("y.csv"), "the test file", view("new"));
    EXPECT_EQ(fileBytes(dir.filePath("y.csv")), "new");
    for (const Neighbour& n : neighbours)
        EXPECT_EQ(present(dir.filePath(n.entry)), !n.removed) << n.name;
#ifndef _WIN32
    EXPECT_TRUE(present(dir.filePath("x.csv.unfinished-Link00.target")));
#endif
    EXPECT_TRUE(QFile::exists(heldName)) << "a held temporary file stays";
    held.reset();

    running.commit();
    EXPECT_EQ(fileBytes(target()), "running");
}

} // namespace
} // namespace kep
