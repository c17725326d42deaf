// SPDX-License-Identifier: GPL-3.0-or-later
#include "growing_file.h"

#include "archive/failure.h"

#include <QDir>

#include <algorithm>

namespace kep {

namespace {

// The first read of a file: most day files fit, and one more read finds the end.
constexpr std::size_t firstRead = std::size_t(1) << 16;

} // namespace

void GrowingFile::fail(const std::string& why) const
{
    throw Failure("Cannot read \"" + QDir::toNativeSeparators(path_).toStdString() + "\": " + why);
}

std::string_view GrowingFile::readFrom(std::uint64_t offset, FileBuffer& buffer)
{
    std::size_t used = 0;
    for (;;) {
        if (used == buffer.size())
            buffer.grow(std::max(buffer.size() * 2, firstRead), used);
        const std::size_t got = readAt(offset + used, buffer.data() + used, buffer.size() - used);
        if (got == 0)
            break;
        used += got;
    }
    return {buffer.data(), used};
}

} // namespace kep
