// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fonts the charts are drawn with (DejaVu Sans, chart_style) where the
// system has none of its own: POSIX systems have them from their packages
// (chart_fonts_posix.cpp); on Windows they come from the folder "fonts"
// beside the program, which the setup program installs and the build tree
// holds (chart_fonts_windows.cpp).

#include <QStringList>

#include <string>

namespace kep {

// Before the application object of a program that draws off screen: the
// off-screen platform reads every font it knows from one folder
// (QT_QPA_FONTDIR), which on Windows becomes, unless it is set, the
// program's "fonts" folder, else the system's.
void prepareOffscreenFonts();

// After the application object: the fonts of the program's "fonts" folder
// become the application's, whatever the platform's own fonts. Gives the
// families they bring.
QStringList addProgramFonts();

// Where the fonts come from, for the failure that says there are none.
std::string chartFontsRemedy();

} // namespace kep
