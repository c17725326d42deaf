// SPDX-License-Identifier: GPL-3.0-or-later
#include "batch/batch_options.h"
#include "chart_interface/chart_format.h"

#include "live_publish/published_formats.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kep {
namespace {

const CalendarTime now{2024, 3, 1, 8, 30, 15};

TEST(BatchOptions, StartAndEndAreTheDateFieldsAsTyped)
{
    const BatchCommand c = parseBatchArguments({"flashes", "--archive", "in", "--output", "out dir", "--start",
                                                "2014 03 05 10 00", "--end", " 2014  3 5 012 0 ", "--format", "pdf",
                                                "--csv", "no", "--max-range", " 12.5", "--thresholds", "no"},
                                               now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.action, ActionKind::Flashes);
    EXPECT_EQ(c.request.Ilocval, "in");
    EXPECT_EQ(c.request.Olocval, "out dir");
    ASSERT_TRUE(c.dateFields);
    EXPECT_EQ(c.dateFields->Ilocval, "in");
    EXPECT_EQ(c.dateFields->Olocval, "out dir");
    EXPECT_EQ(c.dateFields->st_yyyyval, "2014");
    EXPECT_EQ(c.dateFields->st_mmval, "03");
    EXPECT_EQ(c.dateFields->st_mnval, "00");
    // Any run of blanks separates the numbers; each keeps its leading zeros.
    EXPECT_EQ(c.dateFields->ed_mmval, "3");
    EXPECT_EQ(c.dateFields->ed_hhval, "012");
    EXPECT_EQ(c.dateFields->ed_mnval, "0");
    const PlotOptions& options = c.request.options;
    EXPECT_EQ(options.plot_type, ChartFormat::Pdf);
    EXPECT_FALSE(options.detailFile);
    EXPECT_EQ(options.flash.fixedTop, 12.5);
    EXPECT_FALSE(options.flash.thresholds);
}

TEST(BatchOptions, DefaultsAreTheWindowsInitialValues)
{
    const BatchCommand c = parseBatchArguments({"warnings", "--archive", "in", "--output", "out", "--day", "today"}, now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.action, ActionKind::Warnings);
    const PlotOptions& options = c.request.options;
    EXPECT_EQ(options.plot_type, ChartFormat::Png);
    EXPECT_TRUE(options.detailFile);
    EXPECT_FALSE(options.flash.fixedTop);
    EXPECT_TRUE(options.flash.thresholds);
    EXPECT_EQ(options.safety.gapMinutes, 5);
    EXPECT_EQ(options.safety.waitMinutes, 30);
    EXPECT_EQ(options.safety.radiusKm, 18.52);
}

// Every format of the chart format table, spelled as the table spells it.
TEST(BatchOptions, FormatTakesEachChartFormatByItsExtension)
{
    for (const ChartFormatName& name : chartFormats) {
        const BatchCommand c = parseBatchArguments(
            {"map", "--archive", "in", "--output", "out", "--day", "today", "--format", name.extension.data()}, now);
        ASSERT_EQ(c.error, "") << name.extension.data();
        EXPECT_EQ(c.request.options.plot_type, name.format) << name.extension.data();
    }
}

// --day and --last give the request its window as instants, no date fields to check.
TEST(BatchOptions, RelativeWindowsAreTypedWindows)
{
    const struct {
        std::vector<std::string> relative;
        CalendarTime start;
        CalendarTime end;
    } rows[] = {
        {{"--day", "yesterday"}, {2024, 2, 29, 0, 0, 0}, {2024, 3, 1, 0, 0, 0}},
        {{"--day", "2014-03-04"}, {2014, 3, 4, 0, 0, 0}, {2014, 3, 5, 0, 0, 0}},
        {{"--last", "90m"}, {2024, 3, 1, 7, 0, 0}, {2024, 3, 1, 8, 30, 0}},
    };
    for (const auto& row : rows) {
        std::vector<std::string> line{"report", "--archive", "in", "--output", "out"};
        line.insert(line.end(), row.relative.begin(), row.relative.end());
        const BatchCommand c = parseBatchArguments(line, now);
        const std::string name = ::testing::PrintToString(row.relative);
        EXPECT_EQ(c.error, "") << name;
        EXPECT_FALSE(c.dateFields) << name;
        EXPECT_EQ(c.request.t_start, instantOf(row.start)) << name;
        EXPECT_EQ(c.request.t_end, instantOf(row.end)) << name;
        EXPECT_EQ(c.request.Ilocval, "in") << name;
    }
}

TEST(BatchOptions, WatchTakesItsOptionsAndNoWindow)
{
    const BatchCommand defaults = parseBatchArguments({"watch", "--archive", "in", "--output", "out"}, now);
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.verb, BatchVerb::Watch);
    EXPECT_FALSE(defaults.hasWindow);
    EXPECT_EQ(defaults.watch.everySeconds, 60);
    EXPECT_EQ(defaults.watch.trailingSeconds, 24 * 3600);
    EXPECT_EQ(defaults.watch.charts, (std::vector<ChartKind>{ChartKind::Warnings, ChartKind::Flashes}));
    EXPECT_TRUE(defaults.watch.safety);
    EXPECT_EQ(defaults.request.options.safety.radiusKm, 18.52);
    EXPECT_EQ(defaults.watch.track.approachMinutes, 15);
    EXPECT_EQ(defaults.watch.track.trackMinutes, 30);
    EXPECT_FALSE(defaults.watch.onChange);

    const BatchCommand c = parseBatchArguments({"watch", "--archive", "in", "--output", "out", "--every", "5", "--last",
                                                "90m", "--charts", "map,warnings", "--safety", "no", "--radius", "9.26",
                                                "--wait-minutes", "15", "--gap-minutes", "2", "--approach-minutes",
                                                "20", "--track-minutes", "45", "--on-change",
                                                "notify-send 'Lightning: stop' \"$KEP_EVENT\""},
                                               now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.watch.track.approachMinutes, 20);
    EXPECT_EQ(c.watch.track.trackMinutes, 45);
    // The words as written: no shell expands $KEP_EVENT.
    EXPECT_EQ(c.watch.onChange, (QStringList{"notify-send", "Lightning: stop", "$KEP_EVENT"}));
    EXPECT_EQ(c.request.Ilocval, "in");
    EXPECT_EQ(c.request.Olocval, "out");
    EXPECT_EQ(c.watch.everySeconds, 5);
    EXPECT_EQ(c.watch.trailingSeconds, 90 * 60);
    EXPECT_EQ(c.watch.charts, (std::vector<ChartKind>{ChartKind::FlashMap, ChartKind::Warnings}));
    EXPECT_FALSE(c.watch.safety);
    EXPECT_EQ(c.request.options.safety.radiusKm, 9.26);
    EXPECT_EQ(c.request.options.safety.waitMinutes, 15);
    EXPECT_EQ(c.request.options.safety.gapMinutes, 2);
}

TEST(BatchOptions, SafetyTakesTheApproachAlarmsOptionsAndThePrintedLog)
{
    const std::vector<std::string> line{"safety", "--archive", "in", "--output", "out", "--day", "2014-03-04"};
    const BatchCommand defaults = parseBatchArguments(line, now);
    ASSERT_EQ(defaults.error, "");
    EXPECT_EQ(defaults.request.options.track.approachMinutes, 15);
    EXPECT_EQ(defaults.request.options.track.trackMinutes, 30);
    EXPECT_FALSE(defaults.request.options.printLog);

    std::vector<std::string> more = line;
    more.insert(more.end(), {"--approach-minutes", "120", "--pdf", "--track-minutes", "15", "--timings"});
    const BatchCommand c = parseBatchArguments(more, now);
    ASSERT_EQ(c.error, "");
    EXPECT_EQ(c.request.options.track.approachMinutes, 120);
    EXPECT_EQ(c.request.options.track.trackMinutes, 15);
    EXPECT_TRUE(c.request.options.printLog);
    EXPECT_TRUE(c.timings);
}

// --serve and --mqtt with its discovery: what the watch is asked to publish.
TEST(BatchOptions, WatchTakesTheNetworkOptions)
{
    const std::vector<std::string> watch{"watch", "--archive", "in", "--output", "out"};
    const struct {
        const char* name;
        std::vector<std::string> more;
        std::optional<ServeAddress> serve;
        std::optional<MqttTarget> mqtt;
        std::optional<std::string> discoveryPrefix;
    } rows[] = {
        {"neither", {}, std::nullopt, std::nullopt, std::nullopt},
        {"a port alone: this computer only", {"--serve", "8080"}, ServeAddress{"127.0.0.1", 8080}, std::nullopt,
         std::nullopt},
        {"every IPv4 address", {"--serve", "0.0.0.0:80"}, ServeAddress{"0.0.0.0", 80}, std::nullopt, std::nullopt},
        {"an IPv6 address", {"--serve", "[::1]:0"}, ServeAddress{"::1", 0}, std::nullopt, std::nullopt},
        {"a broker", {"--mqtt", "mqtt://broker.local/kep/site1"}, std::nullopt,
         MqttTarget{"broker.local", 1883, "kep/site1"}, std::nullopt},
        {"discovery under its own prefix", {"--mqtt-discovery", "--mqtt", "mqtt://[::1]:1884/kep"}, std::nullopt,
         MqttTarget{"::1", 1884, "kep"}, std::string(published::discoveryPrefix)},
        {"discovery under another prefix",
         {"--serve", "9000", "--mqtt", "mqtt://b/kep", "--mqtt-discovery", "--mqtt-discovery-prefix", "auto/home"},
         ServeAddress{"127.0.0.1", 9000}, MqttTarget{"b", 1883, "kep"}, "auto/home"},
    };
    for (const auto& row : rows) {
        std::vector<std::string> line = watch;
        line.insert(line.end(), row.more.begin(), row.more.end());
        const BatchCommand c = parseBatchArguments(line, now);
        ASSERT_EQ(c.error, "") << row.name;
        EXPECT_EQ(c.watch.serve, row.serve) << row.name;
        ASSERT_EQ(c.watch.mqtt.has_value(), row.mqtt.has_value()) << row.name;
        if (row.mqtt) {
            EXPECT_EQ(c.watch.mqtt->target, *row.mqtt) << row.name;
            EXPECT_EQ(c.watch.mqtt->discoveryPrefix, row.discoveryPrefix) << row.name;
        }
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
        {"no action", {}, "name the action: warnings, flashes, map, report, safety, check or watch"},
        {"unknown action", {"plot"}, "the first word must be warnings, flashes, map, report, safety, check or watch, not \"plot\""},
        {"option without value", {"warnings", "--archive"}, "the option --archive needs a value"},
        {"unknown option", without({}, {"--colour", "red"}), "unknown option \"--colour\""},
        {"format", without({}, {"--format", "gif"}), "\"gif\" is no value for --format"},
        {"csv", without({}, {"--csv", "maybe"}), "\"maybe\" is no value for --csv"},
        {"range of zero", without({}, {"--max-range", "0"}),
         "\"0\" is no value for --max-range: give a distance in km above 0"},
        {"negative range", without({}, {"--max-range", "-5"}),
         "\"-5\" is no value for --max-range: give a distance in km above 0"},
        {"range with a decimal comma", without({}, {"--max-range", "12,5"}),
         "\"12,5\" is no value for --max-range: give a distance in km above 0"},
        // An axis of 0 to 1e20 km labelled "1.0·10²⁰", or of 0 to 1e-300 km drawn as 0 to 5.
        {"range past 10,000 km", without({}, {"--max-range", "1e20"}),
         "\"1e20\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"range just past 10,000 km", without({}, {"--max-range", "10000.001"}),
         "\"10000.001\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"range below 0.01 km", without({}, {"--max-range", "1e-300"}),
         "\"1e-300\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"range just below 0.01 km", without({}, {"--max-range", "0.00999"}),
         "\"0.00999\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"map: range past 10,000 km", {"map", "--max-range", "20000"},
         "\"20000\" is no value for --max-range: give a distance in km from 0.01 to 10000"},
        {"two-digit year", without({"--start"}, {"--start", "14 03 04 00 00"}),
         "the year 14 of --start is not one a detector logged in: give the year with four digits, 1900 to 2099"},
        {"year past 2099", without({"--end"}, {"--end", "2114 03 04 00 00"}),
         "the year 2114 of --end is not one a detector logged in: give the year with four digits, 1900 to 2099"},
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
    const std::vector<std::string> watch{"watch", "--archive", "in", "--output", "out"};
    const auto watchWith = [&watch](std::vector<std::string> more) {
        more.insert(more.begin(), watch.begin(), watch.end());
        return more;
    };
    const std::string charts = "is no value for --charts: give any of warnings, flashes and map, each once, separated "
                               "by commas";
    const std::string serve = "is no value for --serve: give a port, 0 to 65535, or an address and a port, as in "
                              "8080, 192.0.2.10:8080 or [::1]:8080";
    const std::string mqtt = "is no value for --mqtt: give mqtt://HOST[:PORT]/PREFIX, as in "
                             "mqtt://broker.local/kep/site1, PREFIX one or more topic levels without + or #";
    const UsageCase watchCases[] = {
        {"watch: every 0", watchWith({"--every", "0"}), "\"0\" is no value for --every"},
        {"watch: every past a day", watchWith({"--every", "86401"}), "\"86401\" is no value for --every"},
        {"watch: every in minutes", watchWith({"--every", "1m"}), "\"1m\" is no value for --every"},
        {"watch: last without unit", watchWith({"--last", "24"}), "\"24\" is no value for --last"},
        {"watch: an unknown chart", watchWith({"--charts", "warnings,report"}), "\"warnings,report\" " + charts},
        {"watch: a chart twice", watchWith({"--charts", "map,map"}), "\"map,map\" " + charts},
        {"watch: no chart", watchWith({"--charts", ""}), "\"\" " + charts},
        {"watch: safety", watchWith({"--safety", "maybe"}), "\"maybe\" is no value for --safety"},
        {"watch: a window", watchWith({"--day", "today"}), "the option --day is not for watch"},
        {"watch: start", watchWith({"--start", "2014 03 05 10 00"}), "the option --start is not for watch"},
        {"watch: timings", watchWith({"--timings"}), "the option --timings is not for watch"},
        {"watch: format", watchWith({"--format", "pdf"}), "the option --format is not for watch"},
        {"watch: output missing", {"watch", "--archive", "in"}, "the option --output is missing"},
        {"every for another action", without({}, {"--every", "5"}), "the option --every is not for warnings"},
        {"watch: serve on no port", watchWith({"--serve", "localhost"}), "\"localhost\" " + serve},
        {"watch: serve past the last port", watchWith({"--serve", "65536"}), "\"65536\" " + serve},
        {"watch: serve on IPv6 without brackets", watchWith({"--serve", "::1:8080"}), "\"::1:8080\" " + serve},
        {"watch: serve without a value", watchWith({"--serve"}), "the option --serve needs a value"},
        {"watch: mqtt over http", watchWith({"--mqtt", "http://broker/kep"}), "\"http://broker/kep\" " + mqtt},
        {"watch: mqtt without prefix", watchWith({"--mqtt", "mqtt://broker"}), "\"mqtt://broker\" " + mqtt},
        {"watch: mqtt prefix with a wildcard", watchWith({"--mqtt", "mqtt://broker/kep/#"}),
         "\"mqtt://broker/kep/#\" " + mqtt},
        {"watch: discovery without mqtt", watchWith({"--mqtt-discovery"}), "the option --mqtt-discovery needs --mqtt"},
        {"watch: discovery prefix without discovery",
         watchWith({"--mqtt", "mqtt://b/kep", "--mqtt-discovery-prefix", "home"}),
         "the option --mqtt-discovery-prefix needs --mqtt-discovery"},
        {"watch: discovery prefix with a wildcard",
         watchWith({"--mqtt", "mqtt://b/kep", "--mqtt-discovery", "--mqtt-discovery-prefix", "home/+"}),
         "\"home/+\" is no value for --mqtt-discovery-prefix"},
        {"watch: discovery prefix ending in a slash",
         watchWith({"--mqtt", "mqtt://b/kep", "--mqtt-discovery", "--mqtt-discovery-prefix", "home/"}),
         "\"home/\" is no value for --mqtt-discovery-prefix"},
        {"serve for another action", without({}, {"--serve", "8080"}), "the option --serve is not for warnings"},
        {"mqtt for the check", {"check", "--archive", "in", "--mqtt", "mqtt://b/kep"},
         "the option --mqtt is not for check"},
        {"discovery for another action", without({}, {"--mqtt-discovery"}),
         "the option --mqtt-discovery is not for warnings"},
    };
    const auto safetyWith = [](std::vector<std::string> more) {
        std::vector<std::string> line{"safety", "--archive", "in", "--output", "out", "--day", "today"};
        line.insert(line.end(), more.begin(), more.end());
        return line;
    };
    const UsageCase safetyCases[] = {
        {"safety: approach 0", safetyWith({"--approach-minutes", "0"}), "\"0\" is no value for --approach-minutes"},
        {"safety: approach past two hours", safetyWith({"--approach-minutes", "121"}),
         "\"121\" is no value for --approach-minutes"},
        {"safety: approach a decimal", safetyWith({"--approach-minutes", "7.5"}),
         "\"7.5\" is no value for --approach-minutes"},
        {"safety: track under 15", safetyWith({"--track-minutes", "14"}), "\"14\" is no value for --track-minutes"},
        {"safety: track past three hours", safetyWith({"--track-minutes", "181"}),
         "\"181\" is no value for --track-minutes"},
        {"safety: approach without value", safetyWith({"--approach-minutes"}),
         "the option --approach-minutes needs a value"},
        {"pdf for the report", {"report", "--archive", "in", "--output", "out", "--day", "today", "--pdf"},
         "the option --pdf is not for report"},
        {"approach for warnings", without({}, {"--approach-minutes", "10"}),
         "the option --approach-minutes is not for warnings"},
        {"pdf for watch", watchWith({"--pdf"}), "the option --pdf is not for watch"},
        {"watch: track under 15", watchWith({"--track-minutes", "14"}), "\"14\" is no value for --track-minutes"},
        {"watch: approach 0", watchWith({"--approach-minutes", "0"}), "\"0\" is no value for --approach-minutes"},
        {"watch: on-change with a quote not closed", watchWith({"--on-change", "curl -d 'stop"}),
         "\"curl -d 'stop\" is no value for --on-change: its single quote is not closed"},
        {"watch: on-change with no word", watchWith({"--on-change", "  "}),
         "\"  \" is no value for --on-change: it holds no word"},
        {"on-change for another action", safetyWith({"--on-change", "true"}),
         "the option --on-change is not for safety"},
    };
    for (const UsageCase& c : safetyCases)
        EXPECT_EQ(parseBatchArguments(c.line, now).error, c.error.value_or("")) << c.name;
    for (const UsageCase& c : watchCases)
        EXPECT_EQ(parseBatchArguments(c.line, now).error, c.error.value_or("")) << c.name;
    for (const UsageCase& c : cases) {
        const std::string error = parseBatchArguments(c.line, now).error;
        if (c.error)
            EXPECT_EQ(error, *c.error) << c.name;
        else
            EXPECT_NE(error.find(dateForm), std::string::npos) << c.name << ": " << error;
    }
}

TEST(BatchOptions, TheRangeTakesItsBoundsThemselves)
{
    for (const auto& [text, km] : {std::pair{"0.01", 0.01}, std::pair{"10000", 10000.0}, std::pair{"1e4", 1e4}}) {
        const BatchCommand c = parseBatchArguments({"map", "--archive", "in", "--output", "out", "--day", "today",
                                                    "--max-range", text},
                                                   now);
        EXPECT_EQ(c.error, "") << text;
        EXPECT_EQ(c.request.options.map.fixedRange, km) << text;
        EXPECT_EQ(c.request.options.flash.fixedTop, km) << text;
    }
}

} // namespace
} // namespace kep
