// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/flash_counts.h"
#include "archive/failure.h"
#include "test_support/series.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <vector>

namespace kep {
namespace {

using Distances = std::array<double, 4>;  // hundredths of a km per slot, 0: no flash

ArchiveSeries seriesOf(const std::vector<Distances>& readings)
{
    std::vector<test::FlashReading> flashes;
    for (const Distances& d : readings)
        flashes.push_back({Instant{}, d});
    return test::flashSeries(flashes);
}

TEST(FlashCounts, CountNonZeroDistancesAndThoseBelowTheFixedTop)
{
    struct Row {
        const char* name;
        std::vector<Distances> readings;
        std::optional<double> fixedTop;  // km
        std::int64_t total;
        std::int64_t plotted;
    };
    const Row rows[] = {
        {"no reading", {}, std::nullopt, 0, 0},
        {"no reading, fixed top", {}, 50, 0, 0},
        {"one flash in each slot", {{100, 200, 300, 400}}, std::nullopt, 4, 4},
        {"zeros hold no flash", {{500, 0, 800, 0}, {0, 0, 0, 0}}, std::nullopt, 2, 2},
        {"a flash beyond the automatic axis still counts", {{1250, 0, 3000, 0}}, std::nullopt, 2, 2},
        {"top 20: a flash at exactly 20 km is not plotted", {{2000, 0, 0, 0}, {1999, 0, 0, 0}, {2500, 0, 0, 1000}},
         20, 4, 2},
        {"top 12.5 over all four slots", {{1250, 700, 0, 0}, {0, 0, 1249, 1251}}, 12.5, 4, 2},
        {"top above every flash", {{500, 0, 3000, 0}}, 50, 2, 2},
        {"top 0: nothing positive is plotted", {{1, 500, 0, 0}}, 0, 2, 0},
        {"top 0: a negative distance lies below it", {{-300, 500, 0, 0}}, 0, 2, 1},
        {"negative top", {{100, 0, 0, 0}}, -5, 1, 0},
    };
    for (const Row& row : rows) {
        const FlashCounts counts = countFlashes(seriesOf(row.readings), row.fixedTop);
        EXPECT_EQ(counts.total_flashes, row.total) << row.name;
        EXPECT_EQ(counts.total_plotted_flashes, row.plotted) << row.name;
    }
}

TEST(FlashCounts, RefusesASeriesWithoutItsDistanceColumns)
{
    ArchiveSeries warningsOnly;
    warningsOnly.datelist.push_back(Instant{});
    warningsOnly.warning_indi.push_back(2);
    warningsOnly.warning_flag.push_back(0);
    EXPECT_THROW(countFlashes(warningsOnly, std::nullopt), Failure);
}

} // namespace
} // namespace kep
