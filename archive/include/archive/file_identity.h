// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What makes a file the same file under any of its names.

#include <cstdint>

namespace kep {

// The same two numbers for the same file as long as it exists: the device
// and the inode (on Windows the volume and the file index). A file put in
// place of another under its name has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    bool operator==(const FileIdentity&) const = default;
};

} // namespace kep
