#include "batch/batch_options.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kep {
namespace {

const CalendarTime now{2024, 3, 1, 8, 30, 15};

TEST(BatchOptions, FillsTheFormAsTyped)
{
    const BatchCommand c = parseBatchArguments({"flashes", "--archive", "in", "--output", "out dir", "--start",
                                                "2014 03 05 10 00", "--end", "2014 3", "--format", "pdf", "--csv",
                                                "no", "--max-range", " 12,5", "--thresholds", "no"},
                                               now);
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
    const BatchCommand c = parseBatchArguments({"warnings"}, now);
    ASSERT_EQ(c.error, "");
    EXPECT_TRUE(c.warnings);
    EXPECT_TRUE(c.form.Ilocval.isEmpty());
    EXPECT_EQ(c.form.plot_type, "png");
    EXPECT_EQ(c.form.plot_csv, 1);
    EXPECT_EQ(c.form.maxrange, 0);
    EXPECT_EQ(c.form.deflines, 1);
}

// --day and --last fill the date fields exactly as the equivalent --start and --end.
TEST(BatchOptions, RelativeWindowsFillTheFormLikeStartAndEnd)
{
    const struct {
        std::vector<std::string> relative;
        const char* start;
        const char* end;
    } rows[] = {
        {{"--day", "yesterday"}, "2024 02 29 00 00", "2024 03 01 00 00"},
        {{"--day", "2014-03-04"}, "2014 03 04 00 00", "2014 03 05 00 00"},
        {{"--last", "90m"}, "2024 03 01 07 00", "2024 03 01 08 30"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> line{"warnings", "--archive", "in"};
        line.insert(line.end(), row.relative.begin(), row.relative.end());
        const BatchCommand relative = parseBatchArguments(line, now);
        const BatchCommand absolute =
            parseBatchArguments({"warnings", "--archive", "in", "--start", row.start, "--end", row.end}, now);
        const std::string name = ::testing::PrintToString(row.relative);
        EXPECT_EQ(relative.error, "") << name;
        const auto fields = [](const Form& f) {
            return QStringList{f.st_yyyyval, f.st_mmval, f.st_ddval, f.st_hhval, f.st_mnval,
                               f.ed_yyyyval, f.ed_mmval, f.ed_ddval, f.ed_hhval, f.ed_mnval};
        };
        EXPECT_EQ(fields(relative.form), fields(absolute.form)) << name;
        EXPECT_EQ(relative.form.Ilocval, "in") << name;
    }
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
        {"warnings", "--day", "tomorrow"},
        {"warnings", "--day", "2023-02-29"},
        {"warnings", "--last", "0m"},
        {"warnings", "--last", "90"},
        {"warnings", "--last"},
        {"warnings", "--day", "today", "--last", "24h"},
        {"warnings", "--start", "2024 02 29 00 00", "--day", "today"},
        {"warnings", "--last", "7d", "--end", "2024 03 01 00 00"},
    };
    for (const auto& line : lines)
        EXPECT_NE(parseBatchArguments(line, now).error, "") << ::testing::PrintToString(line);
    EXPECT_TRUE(parseBatchArguments({"warnings", "--bogus", "--help"}, now).help);
}

} // namespace
} // namespace kep
