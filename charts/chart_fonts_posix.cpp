// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_fonts.h"

namespace kep {

// Fontconfig finds the system's fonts for every platform.
void prepareOffscreenFonts() {}

QStringList addProgramFonts()
{
    return {};
}

std::string chartFontsRemedy()
{
    return "install fonts-dejavu-core";
}

} // namespace kep
