// SPDX-License-Identifier: GPL-3.0-or-later
// A bearing in compass words: sixteen points, each the 22.5 degrees about it.

#include "archive/bearings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace kep {
namespace {

TEST(Bearings, CompassPointIsTheNearestOfSixteen)
{
    struct Case {
        double bearing;
        const char* point;
    };
    const Case cases[] = {
        {0, "N"},       {11.24, "N"},   {11.25, "NNE"}, {22.5, "NNE"}, {45, "NE"},      {67.5, "ENE"},
        {90, "E"},      {112.5, "ESE"}, {135, "SE"},    {157.5, "SSE"}, {180, "S"},     {202.5, "SSW"},
        {225, "SW"},    {247.5, "WSW"}, {270, "W"},     {292.5, "WNW"}, {315, "NW"},    {337.5, "NNW"},
        {348.74, "NNW"}, {348.75, "N"}, {359.9, "N"},   {360, "N"},     {-22.5, "NNW"}, {450, "E"},
        {std::nan(""), "-"}, {INFINITY, "-"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(compassPoint(c.bearing)), c.point) << "bearing " << c.bearing;
}

} // namespace
} // namespace kep
