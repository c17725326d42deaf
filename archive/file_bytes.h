#pragma once
// Reading a whole archive file into memory.

#include <QString>

#include <string_view>
#include <vector>

namespace kep {

// Reads the regular file at `path` into `buffer`, which keeps its memory from
// one file to the next, and returns the file's bytes. Anything else (a folder,
// a FIFO that would block, a device, a dangling link) and any read error throw
// ArchiveError naming the path and the reason.
std::string_view readFileBytes(const QString& path, std::vector<char>& buffer);

} // namespace kep
