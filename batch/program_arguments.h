// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot's arguments as the options take them, UTF-8 text, one file per
// system (program_arguments_posix.cpp, program_arguments_windows.cpp).

#include <string>
#include <vector>

namespace kep {

// The arguments after the program's name: on POSIX systems their bytes in
// the locale's encoding, as file names are; on Windows the UTF-16 command
// line, so that a folder named beyond the ANSI code page arrives whole.
std::vector<std::string> programArguments(int argc, char* argv[]);

} // namespace kep
