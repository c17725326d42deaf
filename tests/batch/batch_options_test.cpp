#include "batch/batch_options.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

TEST(BatchOptions, FillsTheFormAsTyped)
{
    const BatchCommand c = parseBatchArguments({"flashes", "--archive", "in", "--output", "out dir", "--start",
                                                "2014 03 05 10 00", "--end", "2014 3", "--format", "pdf", "--csv",
                                                "no", "--max-range", " 12,5", "--thresholds", "no"});
    ASSERT_EQ(c.error, "");
    EXPECT_FALSE(c.warnings);
    EXPECT_EQ(c.form.Ilocval, "in");
    EXPECT_EQ(c.form.Olocval, "out dir");
    EXPECT_EQ(c.form.st_yyyyval, "2014");
    EXPECT_EQ(c.form.st_mmval, "03");
    EXPECT_EQ(c.form.st_mnval, "00");
    EXPECT_EQ(c.form.ed_mmval, "3");
    EXPECT_EQ(c.form.ed_ddval, "");  // missing words leave fields empty
    EXPECT_EQ(c.form.plot_type, "pdf");
    EXPECT_EQ(c.form.plot_csv, 0);
    EXPECT_EQ(c.form.maxrange, 1);
    EXPECT_EQ(c.form.maxrangeval, " 12,5");
    EXPECT_EQ(c.form.deflines, 0);
}

TEST(BatchOptions, DefaultsAreTheWindowsInitialValues)
{
    const BatchCommand c = parseBatchArguments({"warnings"});
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.warnings);
    EXPECT_TRUE(c.form.Ilocval.isEmpty());
    EXPECT_EQ(c.form.plot_type, "png");
    EXPECT_EQ(c.form.plot_csv, 1);
    EXPECT_EQ(c.form.maxrange, 0);
    EXPECT_EQ(c.form.deflines, 1);
}

TEST(BatchOptions, UsageErrors)
{
    const std::vector<std::vector<std::string>> lines = {
        {},
        {"plot"},
        {"warnings", "--archive"},
        {"warnings", "--colour", "red"},
        {"warnings", "--format", "gif"},
        {"flashes", "--csv", "maybe"},
        {"flashes", "--start", "2014 03 05 10 00 00"},
    };
    for (const auto& line : lines)
        EXPECT_NE(parseBatchArguments(line).error, "") << ::testing::PrintToString(line);
    EXPECT_TRUE(parseBatchArguments({"warnings", "--bogus", "--help"}).help);
}

} // namespace
} // namespace kep
