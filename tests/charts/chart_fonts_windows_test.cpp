// SPDX-License-Identifier: GPL-3.0-or-later
// On Windows the windows' programs add the fonts of the folder "fonts" beside
// them (as the build tree holds it beside this test program too): the
// charts' family, DejaVu Sans, whatever the system's fonts.

#include "charts/chart_fonts.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace kep {
namespace {

TEST(ProgramFonts, BringTheChartsFamily)
{
    EXPECT_EQ(addProgramFonts(), QStringList{"DejaVu Sans"});
    EXPECT_EQ(QFontInfo(QFont(QStringLiteral("DejaVu Sans"))).family(), "DejaVu Sans");
}

} // namespace
} // namespace kep
