// SPDX-License-Identifier: GPL-3.0-or-later
#include "program_arguments.h"

#include "archive/text_encoding.h"

namespace kep {

std::vector<std::string> programArguments(int argc, char* argv[])
{
    const TextEncoding encoding = TextEncoding::fromLocale();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back(encoding.decodeLenient(argv[i]).toStdString());
    return arguments;
}

} // namespace kep
