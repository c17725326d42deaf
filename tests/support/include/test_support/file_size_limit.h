// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// While it lives, every write of this process to a file fails past a few
// bytes: the way to make a write fail midway when the tests run as root, for
// whom no permission bit denies anything. Check results after it has gone: a
// test log written to a file would lose what is printed meanwhile. A POSIX
// file size limit (file_size_limit_posix.cpp); Windows has none
// (file_size_limit_windows.cpp), and there a case that needs one is skipped.

#include <cstdint>

class FileSizeLimit {
public:
    // Whether the system has such a limit.
    static bool available();

    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();

    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    std::uint64_t savedSoft_ = 0;
    std::uint64_t savedHard_ = 0;
    void (*previousHandler_)(int) = nullptr;
};
