#pragma once
// Reading a whole archive file into memory.

#include <QString>

#include <string>

namespace kep {

// The bytes of the regular file at `path`. Anything else (a folder, a FIFO
// that would block, a device, a dangling link) and any read error throw
// ArchiveError naming the path and the reason.
std::string readFileBytes(const QString& path);

} // namespace kep
