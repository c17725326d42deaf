// SPDX-License-Identifier: GPL-3.0-or-later
#include "system_files.h"

#include <windows.h>
#include <shellapi.h>

namespace kep::bench {

std::filesystem::path argumentPath(char** argv, int index)
{
    // Split as the C run-time split argv, so that the indexes agree.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!wide || index >= count) {
        LocalFree(wide);
        return std::filesystem::path(argv[index]);
    }
    std::filesystem::path path(wide[index]);
    LocalFree(wide);
    return path;
}

std::FILE* openForWriting(const std::filesystem::path& path)
{
    return _wfopen(path.c_str(), L"wb");
}

} // namespace kep::bench
