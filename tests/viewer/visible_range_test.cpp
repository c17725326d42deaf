// SPDX-License-Identifier: GPL-3.0-or-later
// Zooming and panning: plain arithmetic on whole seconds, checked against
// the rules as a user would state them.

#include "viewer/visible_range.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kep {
namespace {

// Checks the arithmetic that zooms and pans a time range inside an outer window, and the one that
// scales the top of a distance axis. Tables of worked cases pin exact results, including clamping
// and rounding, while a long pseudo-random walk feeds each zoom result into the next to check the
// limits hold over many steps. The functions take all their input as arguments, so no viewer is
// needed.
TimeRange range(std::int64_t from, std::int64_t to)
{
    return {Instant{from}, Instant{to}};
}

// A 4-day window from 0 (seconds).
const TimeRange window = range(0, 4 * 86400);

TEST(VisibleRange, ZoomKeepsTheAnchorInPlace)
{
    // The anchor keeps its relative place: halving 0 to 345600 around 86400 leaves it a quarter of
    // the way in, at 43200 to 216000. Limits come on top: doubling 1000 to 11000 around 6000 gives
    // -4000 to 16000, which is shifted to 0 to 20000 with its length kept.
    const struct {
        const char* name;
        TimeRange view;
        double anchor;
        double factor;
        TimeRange expected;
    } rows[] = {
        {"in around the middle", window, 172800, 0.8, range(34560, 311040)},
        {"in around a quarter", window, 86400, 0.5, range(43200, 216000)},
        {"in at the window's start", window, 0, 0.5, range(0, 172800)},
        {"in at the window's end", window, 345600, 0.5, range(172800, 345600)},
        {"an anchor left of the view counts as its start", range(1000, 2000), -5000, 0.5, range(1000, 1500)},
        {"out around the middle of a middle view", range(100000, 200000), 150000, 1.25, range(87500, 212500)},
        {"out past the window's start shifts into it", range(1000, 11000), 6000, 2, range(0, 20000)},
        {"out past the window's end shifts into it", range(335600, 345600), 345000, 2, range(325600, 345600)},
        {"out beyond the whole window stops at it", range(1000, 300000), 5000, 4, window},
        {"in stops at a minute", range(1000, 1100), 1050, 0.1, range(1020, 1080)},
        {"in at a minute stays", range(1000, 1060), 1030, 0.8, range(1000, 1060)},
        {"rounds to whole seconds", range(0, 10), 0, 13.3, range(0, 133)},
    };
    for (const auto& row : rows)
        EXPECT_EQ(zoomedRange(row.view, row.anchor, row.factor, window), row.expected) << row.name;
}

TEST(VisibleRange, ZoomNeverLeavesTheWindowNorGetsShorterThanAMinute)
{
    // Random walks of zooms in and out at anchors anywhere.
    TimeRange view = window;
    // The fixed seed makes a failing step repeatable. Unsigned arithmetic wraps by definition, and
    // the shift drops the low bits, which repeat quickly in such a generator; the parity test
    // below would suffer from them.
    std::uint32_t state = 12345;
    auto next = [&state] { return (state = state * 1664525u + 1013904223u) >> 8; };
    for (int step = 0; step < 20000; ++step) {
        // Anchors run from -20000 to 379999, so some fall outside the window on either side.
        const double anchor = double(next() % 400000) - 20000;
        const double factor = next() % 2 ? 0.8 : 1.25;
        const TimeRange before = view;
        view = zoomedRange(view, anchor, factor, window);
        ASSERT_GE(view.from, window.from) << step;
        ASSERT_LE(view.to, window.to) << step;
        ASSERT_GE(view.seconds(), 60) << step;
        // Equality is allowed, because a view already at a minute or at the whole window cannot
        // change further.
        if (factor < 1)
            ASSERT_LE(view.seconds(), before.seconds()) << step;
        else
            ASSERT_GE(view.seconds(), before.seconds()) << step;
    }
}

TEST(VisibleRange, AWindowShorterThanAMinuteIsShownWhole)
{
    // The window's limit wins over the one-minute minimum, which 30 seconds cannot satisfy.
    const TimeRange short30 = range(0, 30);
    EXPECT_EQ(zoomedRange(short30, 10, 0.5, short30), short30);
}

TEST(VisibleRange, PanStopsAtTheWindowsEnds)
{
    // Panning keeps the length even when it is cut short: 340000 to 341000 moved far right ends at
    // 345600 and so starts at 344600. Fractions round, as 1000 - 500.4 = 499.6 becomes 500.
    const struct {
        const char* name;
        TimeRange view;
        double seconds;
        TimeRange expected;
    } rows[] = {
        {"later", range(1000, 2000), 500, range(1500, 2500)},
        {"earlier", range(1000, 2000), -500.4, range(500, 1500)},
        {"earlier than the window's start", range(1000, 2000), -5000, range(0, 1000)},
        {"later than the window's end", range(340000, 341000), 1e9, range(344600, 345600)},
        {"the whole window does not move", window, 3600, window},
    };
    for (const auto& row : rows)
        EXPECT_EQ(pannedRange(row.view, row.seconds, window), row.expected) << row.name;
}

TEST(VisibleRange, DistanceTopStaysBetweenAHundredthAndTheChartsOwn)
{
    // The lower limit depends on the full top: 0.21 * 0.5 = 0.105 is raised to 20 / 100 = 0.2.
    // Tops of zero or below come back unchanged.
    const struct {
        const char* name;
        double top;
        double factor;
        double fullTop;
        double expected;
    } rows[] = {
        {"in", 20, 0.8, 20, 16},
        {"out", 16, 1.25, 20, 20},
        {"out stops at the chart's top", 19, 1.25, 20, 20},
        {"in stops at a hundredth", 0.21, 0.5, 20, 0.2},
        {"an axis of 0 km stays", 0, 0.8, 0, 0},
        {"a reversed axis stays", -5, 0.8, -5, -5},
    };
    // The comparison tolerates a few units in the last place, since factors such as 0.8 have no
    // exact binary form.
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(zoomedTop(row.top, row.factor, row.fullTop), row.expected) << row.name;
}

} // namespace
} // namespace kep
