// SPDX-License-Identifier: GPL-3.0-or-later
// What a held file does alike on every system: closed when it goes, its
// handle and marks moved whole. The system's calls are in
// platform_files_posix.cpp and platform_files_windows.cpp.
#include "platform_files.h"

#include <utility>

namespace kep {

HeldFile::~HeldFile()
{
    close();
}

HeldFile::HeldFile(HeldFile&& other) noexcept
    : handle_(std::exchange(other.handle_, -1)),
      named_(std::exchange(other.named_, false)),
      mark_(std::exchange(other.mark_, -1))
{
}

HeldFile& HeldFile::operator=(HeldFile&& other) noexcept
{
    std::swap(handle_, other.handle_);
    std::swap(named_, other.named_);
    std::swap(mark_, other.mark_);
    return *this;
}

} // namespace kep
