// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A file held open as another program holds it, for the tests of what a
// writer may do meanwhile (held_file_posix.cpp, held_file_windows.cpp).

#include <QString>

#include <cstdint>

namespace kep::test {

class HeldFile {
public:
    enum class Hold {
        // As a running writer holds its temporary file (output/platform_files.h):
        // an exclusive lock on POSIX systems, a handle without delete sharing on Windows.
        AsWriter,
        // As a viewer holds a picture it shows on Windows: open for reading,
        // sharing nothing. On POSIX systems an open file that holds nobody back.
        WithoutSharing,
        // As a reader that lets others replace the file: on Windows sharing
        // reading, writing and deletion, as the archive's readers open a day file.
        SharingAll,
    };

    // Whether a file held WithoutSharing keeps other programs from replacing
    // or removing it: on Windows; on POSIX systems nothing does.
    static bool holdsOthersBack();

    // Opens the existing file at `path`; the calling test fails when it cannot.
    HeldFile(const QString& path, Hold hold);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

    // Its bytes from its start, read through the open handle: the file held,
    // whatever now has its name.
    QByteArray bytes();

private:
    // A file descriptor on POSIX systems, a HANDLE on Windows; -1 when none.
    std::intptr_t handle_ = -1;
};

} // namespace kep::test
