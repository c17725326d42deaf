// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_arguments.h"

#include <QString>

#include <windows.h>
#include <shellapi.h>

namespace kep {

std::vector<std::string> programArguments(int, char*[])
{
    // Split by the rules the C run-time split argv by.
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(QString::fromWCharArray(wide[i]).toStdString());
    LocalFree(wide);
    return arguments;
}

} // namespace kep
