// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/batch_options.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

const CalendarTime now{2024, 3, 1, 8, 30, 15};

TEST(BatchOptions, FillsTheFormAsTyped)
{
    const BatchCommand c = parseBatchArguments({"flashes", "--archive", "in", "--output", "out dir", "--start",
                                                "2014 03 05 10 00", "--end", " 2014  3 5 012 0 ", "--format", "pdf",
                                                "--csv", "no", "--max-range", " 12,5", "--thresholds", "no"},
                                               now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.action, BatchAction::Flashes);
    EXPECT_EQ(c.form.Ilocval, "in");
    EXPECT_EQ(c.form.Olocval, "out dir");
    EXPECT_EQ(c.form.st_yyyyval, "2014");
    EXPECT_EQ(c.form.st_mmval, "03");
    EXPECT_EQ(c.form.st_mnval, "00");
    // Any run of blanks separates the numbers; each keeps its leading zeros.
    EXPECT_EQ(c.form.ed_mmval, "3");
    EXPECT_EQ(c.form.ed_hhval, "012");
    EXPECT_EQ(c.form.ed_mnval, "0");
    EXPECT_EQ(c.form.plot_type, "pdf");
    EXPECT_EQ(c.form.plot_csv, 0);
    EXPECT_EQ(c.form.maxrange, 1);
    EXPECT_EQ(c.form.maxrangeval, " 12,5");
    EXPECT_EQ(c.form.deflines, 0);
}

TEST(BatchOptions, DefaultsAreTheWindowsInitialValues)
{
    const BatchCommand c = parseBatchArguments({"warnings", "--archive", "in", "--output", "out", "--day", "today"}, now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.action, BatchAction::Warnings);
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
        std::vector<std::string> line{"warnings", "--archive", "in", "--output", "out"};
        line.insert(line.end(), row.relative.begin(), row.relative.end());
        const BatchCommand relative = parseBatchArguments(line, now);
        const BatchCommand absolute =
            parseBatchArguments({"warnings", "--archive", "in", "--output", "out", "--start", row.start, "--end", row.end},
                                now);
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

struct UsageCase {
    const char* name;
    std::vector<std::string> line;
    // The whole reason printed before the usage; nothing: a reason that shows the date's form.
    std::optional<std::string> error;
};

TEST(BatchOptions, UsageErrorsNameWhatIsWrong)
{
    // A whole line without the option a row is about.
    const auto without = [](std::initializer_list<std::string> dropped, std::vector<std::string> more = {}) {
        std::vector<std::string> line{"warnings"};
        const std::vector<std::string> all{"--archive", "in", "--output", "out", "--start", "2014 03 05 10 00",
                                           "--end", "2014 03 05 12 00"};
        for (std::size_t i = 0; i < all.size(); i += 2)
            if (std::ranges::find(dropped, all[i]) == dropped.end())
                line.insert(line.end(), {all[i], all[i + 1]});
        line.insert(line.end(), more.begin(), more.end());
        return line;
    };
    const std::string dateForm = "takes the date and time as five whole numbers separated by spaces, year month day "
                                 "hour minute, as in \"2014 03 05 10 00\", not ";
    const UsageCase cases[] = {
        {"no action", {}, "name the action: warnings, flashes or report"},
        {"unknown action", {"plot"}, "the first word must be warnings, flashes or report, not \"plot\""},
        {"option without value", {"warnings", "--archive"}, "the option --archive needs a value"},
        {"unknown option", without({}, {"--colour", "red"}), "unknown option \"--colour\""},
        {"format", without({}, {"--format", "gif"}), "\"gif\" is no value for --format"},
        {"csv", without({}, {"--csv", "maybe"}), "\"maybe\" is no value for --csv"},
        {"archive missing", without({"--archive"}), "the option --archive is missing"},
        {"archive empty", without({}, {"--archive", ""}), "\"\" is no value for --archive"},
        {"output missing", without({"--output"}), "the option --output is missing"},
        {"start missing", without({"--start"}), "the option --start is missing"},
        {"end missing", without({"--end"}), "the option --end is missing"},
        {"window missing", without({"--start", "--end"}),
         "the window is missing: give --start and --end, --day or --last"},
        {"six numbers", without({}, {"--start", "2014 03 05 10 00 00"}),
         std::string("the option --start ") + dateForm + "\"2014 03 05 10 00 00\""},
        {"four numbers", without({}, {"--end", "2014 03 05 10"}),
         std::string("the option --end ") + dateForm + "\"2014 03 05 10\""},
        {"dashes and a colon", without({}, {"--start", "2014-03-05 10:00"}), std::nullopt},
        {"a letter", without({}, {"--start", "2014 03 x 10 00"}), std::nullopt},
        {"a sign", without({}, {"--end", "2014 03 05 -1 00"}), std::nullopt},
        {"a tab", without({}, {"--end", "2014\t03 05 10 00"}), std::nullopt},
        {"empty", without({}, {"--start", ""}), std::nullopt},
        {"day unknown", without({"--start", "--end"}, {"--day", "tomorrow"}), "\"tomorrow\" is no value for --day"},
        {"day not in the calendar", without({"--start", "--end"}, {"--day", "2023-02-29"}),
         "\"2023-02-29\" is no value for --day"},
        {"last zero", without({"--start", "--end"}, {"--last", "0m"}), "\"0m\" is no value for --last"},
        {"last without unit", without({"--start", "--end"}, {"--last", "90"}), "\"90\" is no value for --last"},
        {"last without value", {"warnings", "--last"}, "the option --last needs a value"},
        {"day and last", without({"--start", "--end"}, {"--day", "today", "--last", "24h"}),
         "give the window one way only: --start and --end, --day or --last"},
        {"start and day", without({"--end"}, {"--day", "today"}),
         "give the window one way only: --start and --end, --day or --last"},
        {"last and end", without({"--start"}, {"--last", "7d"}),
         "give the window one way only: --start and --end, --day or --last"},
    };
    for (const UsageCase& c : cases) {
        const std::string error = parseBatchArguments(c.line, now).error;
        if (c.error)
            EXPECT_EQ(error, *c.error) << c.name;
        else
            EXPECT_NE(error.find(dateForm), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_TRUE(parseBatchArguments({"warnings", "--bogus", "--help"}, now).help);
}

} // namespace
} // namespace kep
