// SPDX-License-Identifier: GPL-3.0-or-later
// kep-check-probe ARCHIVE GAP_MINUTES CSV|- [START END]: runs the check
// command as kep-plot check does, for tests and the benchmark; the window's
// ends are given as seconds from 1970-01-01 00:00:00, the tool's instants.

#include "batch/check_command.h"

#include "archive/text_numbers.h"

#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    if (argc != 4 && argc != 6) {
        std::cerr << "Usage: kep-check-probe ARCHIVE GAP_MINUTES CSV|- [START END]\n";
        return 64;
    }
    const auto number = [](const char* text) { return kep::parseInteger(text).value_or(-1); };
    std::optional<kep::CheckWindow> window;
    if (argc == 6)
        window = kep::CheckWindow{kep::Instant{number(argv[4])}, kep::Instant{number(argv[5])}};
    const std::string csv = argv[3];
    return kep::runCheckCommand(QString::fromLocal8Bit(argv[1]), window, int(number(argv[2])),
                                csv == "-" ? std::nullopt : std::optional(QString::fromLocal8Bit(argv[3])),
                                std::cout, std::cerr);
}
