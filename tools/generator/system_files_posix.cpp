// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_files.h"

namespace kep::bench {

std::filesystem::path argumentPath(char** argv, int index)
{
    return std::filesystem::path(argv[index]);
}

std::FILE* openForWriting(const std::filesystem::path& path)
{
    return std::fopen(path.c_str(), "wb");
}

} // namespace kep::bench
