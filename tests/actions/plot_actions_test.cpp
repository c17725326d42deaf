// SPDX-License-Identifier: GPL-3.0-or-later
#include "actions/plot_actions.h"
#include "actions/relative_window.h"
#include "settings/settings_file.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace kep {
namespace {

// Records every status message; a test may act on the form at any of them.
class RecordingHost : public FormHost {
public:
    Form fields;
    QStringList W, F;
    std::function<void(const QString&)> onStatus;

    Form& form() override { return fields; }
    void statusChanged(Side side) override
    {
        const QString& text = side == Side::W ? fields.Wstatus : fields.Fstatus;
        (side == Side::W ? W : F).append(text);
        if (onStatus)
            onStatus(text);
    }
};

enum class SaveMode { Writes, WritesWithNote, Fails, ClaimsWithoutFile };

class FakeChart : public Chart {
public:
    FakeChart(SaveMode mode, std::optional<ChartFormat>& saved) : mode_(mode), saved_(saved) {}
    SaveReport save(const QString& path, ChartFormat format) override
    {
        saved_ = format;
        if (mode_ == SaveMode::Fails)
            return {QStringLiteral("no room for ") + path, {}};
        if (mode_ == SaveMode::ClaimsWithoutFile)
            return {};
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write("chart") != 5)
            return {QStringLiteral("test file not written"), {}};
        if (mode_ == SaveMode::WritesWithNote)
            return {std::nullopt, QStringLiteral("drawn the slow way")};
        return {};
    }

private:
    SaveMode mode_;
    std::optional<ChartFormat>& saved_;
};

// Stands in for the chart library: remembers what it was asked to draw.
class FakeCharts : public ChartMaker {
public:
    SaveMode mode = SaveMode::Writes;
    ArchiveSeries drawn;
    SharedSeries shared;                       // the readings of the last chart drawn
    std::optional<FlashChartOptions> options;  // of the last flash chart drawn
    std::optional<ChartFormat> saved;          // the format the last chart was saved in

    std::unique_ptr<Chart> drawWarnings(SharedSeries series, Instant, Instant) override
    {
        drawn = *series;
        shared = series;
        return std::make_unique<FakeChart>(mode, saved);
    }
    std::unique_ptr<Chart> drawFlashes(SharedSeries series, Instant, Instant,
                                       const FlashChartOptions& flashOptions) override
    {
        drawn = *series;
        shared = series;
        options = flashOptions;
        return std::make_unique<FakeChart>(mode, saved);
    }
    std::unique_ptr<Chart> drawFlashMap(SharedSeries series, Instant, Instant, const FlashMapOptions&) override
    {
        drawn = *series;
        shared = series;
        return std::make_unique<FakeChart>(mode, saved);
    }
};

const std::string header = test::headerLine();

std::string reading(const char* date, const char* time, const char* level, const char* flag, const char* d1,
                    const char* d2 = "0")
{
    return test::dataLine({date, time, level, flag, {d1, d2, "0", "0"}});
}

class PlotActions : public ::testing::Test {
public:
    QTemporaryDir dir;
    RecordingHost host;
    FakeCharts charts;
    ActionContext context{host, charts, TextEncoding::utf8(), QString()};

    QString archive() const { return dir.filePath("archive"); }
    QString output() const { return dir.filePath("out"); }
    QString settingsPath() const { return dir.filePath("lastconfig.npy"); }

    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        context.settingsPath = settingsPath();
        writeArchive("KEP_DATA_040314.CSV", header + reading("04/03/14", "23:59:00", "1", "0", "0"));
        writeArchive("KEP_DATA_050314.CSV", header + reading("05/03/14", "10:15:30", "3", "0", "1234", "800")
                                                + reading("05/03/14", "11:00:00", "0", "8", "0", "500")
                                                + reading("05/03/14", "13:00:00", "2", "0", "700"));
        Form& f = host.fields;
        f.Ilocval = archive();
        f.Olocval = output();
        setWindow("2014 03 05 10 00", "2014 03 05 12 00");
    }

    void writeArchive(const QString& name, const std::string& bytes)
    {
        test::writeFile(QDir(archive()).filePath(name), QByteArray::fromStdString(bytes));
    }

    void setWindow(const QString& start, const QString& end)
    {
        Form& f = host.fields;
        const QStringList s = start.split(' '), e = end.split(' ');
        f.st_yyyyval = s[0], f.st_mmval = s[1], f.st_ddval = s[2], f.st_hhval = s[3], f.st_mnval = s[4];
        f.ed_yyyyval = e[0], f.ed_mmval = e[1], f.ed_ddval = e[2], f.ed_hhval = e[3], f.ed_mnval = e[4];
    }

    bool exists(const QString& name) const { return QFile::exists(QDir(output()).filePath(name)); }
};

struct CheckRow {
    const char* name;
    std::function<void(PlotActions&, Form&)> change;
    Outcome outcome;
    QString lastStatus;
};

TEST_F(PlotActions, ChecksRunInOrderWithTheirMessages)
{
    const std::vector<CheckRow> rows = {
        {"archive folder empty", [](PlotActions&, Form& f) { f.Ilocval.clear(); }, Outcome::Refused,
         "Please complete folder paths"},
        {"output folder empty", [](PlotActions&, Form& f) { f.Olocval.clear(); }, Outcome::Refused,
         "Please complete folder paths"},
        {"no candidates comes before the dates",
         [](PlotActions& t, Form& f) {
             f.Ilocval = t.output();
             f.st_yyyyval.clear();
         },
         Outcome::Refused, "No KEP data CSV files in this folder"},
        {"archive folder missing", [](PlotActions&, Form& f) { f.Ilocval += "/nowhere"; }, Outcome::Failed,
         "Searching for CSV files"},
        {"a date field empty", [](PlotActions&, Form& f) { f.ed_mnval.clear(); }, Outcome::Refused,
         "Please complete all start and end times"},
        {"start month x", [](PlotActions&, Form& f) { f.st_mmval = "x"; }, Outcome::Refused,
         "Invalid start month number"},
        {"start month blank", [](PlotActions&, Form& f) { f.st_mmval = " "; }, Outcome::Refused,
         "Invalid start month number"},
        {"end month x", [](PlotActions&, Form& f) { f.ed_mmval = "x"; }, Outcome::Refused,
         "Invalid end month number"},
        {"all fields parsed before dates",
         [](PlotActions&, Form& f) {
             f.st_mmval = "13";
             f.ed_mmval = "x";
         },
         Outcome::Refused, "Invalid end month number"},
        {"year parsed before month",
         [](PlotActions&, Form& f) {
             f.st_yyyyval = "x";
             f.st_mmval = "y";
         },
         Outcome::Failed, "Searching for CSV files"},
        {"start day x", [](PlotActions&, Form& f) { f.st_ddval = "x"; }, Outcome::Failed, "Searching for CSV files"},
        {"start hour blank", [](PlotActions&, Form& f) { f.st_hhval = " "; }, Outcome::Failed,
         "Searching for CSV files"},
        {"end minute 5.0", [](PlotActions&, Form& f) { f.ed_mnval = "5.0"; }, Outcome::Failed,
         "Searching for CSV files"},
        {"start month 13", [](PlotActions&, Form& f) { f.st_mmval = "13"; }, Outcome::Refused, "Invalid start date"},
        {"start year 0", [](PlotActions&, Form& f) { f.st_yyyyval = "0"; }, Outcome::Refused, "Invalid start date"},
        {"huge start year", [](PlotActions&, Form& f) { f.st_yyyyval = "99999999999999999999999"; },
         Outcome::Refused, "Invalid start date"},
        {"30 February", [](PlotActions&, Form& f) { f.ed_mmval = "02", f.ed_ddval = "30"; }, Outcome::Refused,
         "Invalid end date"},
        {"end minute 60", [](PlotActions&, Form& f) { f.ed_mnval = "60"; }, Outcome::Refused, "Invalid end date"},
        {"start equals end",
         [](PlotActions& t, Form& f) {
             t.setWindow("2014 3 5 10 0", "2014 +03 05 10 00");
             f.ed_yyyyval = " 2014 ";
         },
         Outcome::Refused, "Start time = End time!"},
        {"end before start", [](PlotActions& t, Form&) { t.setWindow("2014 03 05 10 01", "2014 03 05 10 00"); },
         Outcome::Refused, "End date before start date!"},
        {"no file for the window", [](PlotActions& t, Form&) { t.setWindow("2015 03 05 10 00", "2015 03 05 12 00"); },
         Outcome::Refused, "Requested dates not found in this folder"},
        {"key that is no number",
         [](PlotActions& t, Form&) { t.writeArchive("old KEP_DATA_050314.CSV", header); }, Outcome::Failed,
         "Searching for CSV files"},
        {"file without header",
         [](PlotActions& t, Form&) { t.writeArchive("KEP_DATA_040314.CSV", reading("04/03/14", "1:0:0", "", "", "")); },
         Outcome::Failed, "Processing..."},
    };
    for (const CheckRow& row : rows) {
        for (const Side side : {Side::W, Side::F}) {
            SetUp();
            host.W.clear();
            host.F.clear();
            row.change(*this, host.fields);
            const ActionResult result = side == Side::W ? plotW(context) : plotF(context);
            const QStringList& statuses = side == Side::W ? host.W : host.F;
            EXPECT_EQ(result.outcome, row.outcome) << row.name;
            EXPECT_EQ(statuses.value(statuses.size() - 1), row.lastStatus) << row.name;
            EXPECT_EQ(result.reason.isEmpty(), row.outcome != Outcome::Failed) << row.name;
            EXPECT_TRUE((side == Side::W ? host.F : host.W).isEmpty()) << row.name << ": the other line changed";
            EXPECT_FALSE(QFile::exists(settingsPath())) << row.name;
            QDir(output()).removeRecursively();
            QFile::remove(QDir(archive()).filePath("old KEP_DATA_050314.CSV"));
        }
    }
}

TEST_F(PlotActions, WarningsRunToTheEnd)
{
    host.fields.maxrangeval = "50";
    const ActionResult result = plotW(context);
    EXPECT_EQ(result.outcome, Outcome::Succeeded);
    EXPECT_EQ(host.W, QStringList({"Searching for CSV files", "Processing...", "Plotting...", "Plotting complete"}));
    EXPECT_TRUE(exists("KEP5XX_warning_flags_05-03-2014.png"));
    // Only the window's readings reach the chart, from the earlier file too.
    EXPECT_EQ(charts.drawn.readingCount, 2);
    EXPECT_EQ(charts.drawn.warning_indi, (std::vector<std::int32_t>{3, 0}));

    const Settings stored = loadSettings(settingsPath());
    EXPECT_EQ(stored.Ilocval, archive());
    EXPECT_EQ(stored.Olocval, output());
    EXPECT_EQ(stored.plot_type, ChartFormat::Png);
    EXPECT_EQ(stored.maxrangeval, "50.0");
}

TEST_F(PlotActions, FieldsAreReadWhenTheirStepRuns)
{
    host.onStatus = [this](const QString& status) {
        if (status == "Processing...") {
            host.fields.Ilocval = "typed meanwhile";
            host.fields.plot_type = ChartFormat::Pdf;
        }
    };
    EXPECT_EQ(plotW(context).outcome, Outcome::Succeeded);
    EXPECT_TRUE(exists("KEP5XX_warning_flags_05-03-2014.pdf"));
    EXPECT_EQ(charts.saved, ChartFormat::Pdf);
    // The folders stored are those read at the start of the action.
    EXPECT_EQ(loadSettings(settingsPath()).Ilocval, archive());
    EXPECT_EQ(loadSettings(settingsPath()).plot_type, ChartFormat::Pdf);
}

TEST_F(PlotActions, SaveFailuresAndTheSettings)
{
    struct Row {
        const char* name;
        Side side;
        SaveMode mode;
        bool settingsStored;
    };
    const Row rows[] = {
        {"warnings, save fails", Side::W, SaveMode::Fails, true},
        {"warnings, file missing after save", Side::W, SaveMode::ClaimsWithoutFile, false},
        {"flashes, save fails", Side::F, SaveMode::Fails, false},
        {"flashes, file missing after save", Side::F, SaveMode::ClaimsWithoutFile, false},
    };
    for (const Row& row : rows) {
        QFile::remove(settingsPath());
        charts.mode = row.mode;
        const ActionResult result = row.side == Side::W ? plotW(context) : plotF(context);
        EXPECT_EQ(result.outcome, Outcome::Refused) << row.name;
        const QString& status = row.side == Side::W ? host.fields.Wstatus : host.fields.Fstatus;
        EXPECT_EQ(status, "Plot save denied. Check folder permissions") << row.name;
        EXPECT_EQ(QFile::exists(settingsPath()), row.settingsStored) << row.name;
        EXPECT_FALSE(exists("KEP5XX CSV extracted flashes 05-03-2014.csv")) << row.name;
        // The chart's reason comes back for the window or the batch command to tell.
        const QStringList reasons = row.mode == SaveMode::Fails ? QStringList{"no room for " + output() + "/"
                                                                                + (row.side == Side::W
                                                                                       ? "KEP5XX_warning_flags_05-03-2014.png"
                                                                                       : "KEP5XX_csv_flashes_with_time_05-03-2014.png")}
                                                                : QStringList{};
        EXPECT_EQ(result.notes, reasons) << row.name;
    }
}

TEST_F(PlotActions, ASuccessHandsBackTheChartItsReadingsAndItsFile)
{
    host.fields.maxrange = 1;
    host.fields.maxrangeval = " 20 ";
    host.fields.deflines = 0;
    host.fields.plot_type = ChartFormat::Tiff;
    const Instant t_start = *instantOf({2014, 3, 5, 10, 0, 0});
    const Instant t_end = *instantOf({2014, 3, 5, 12, 0, 0});
    for (const Side side : {Side::W, Side::F}) {
        const ActionResult result = side == Side::W ? plotW(context) : plotF(context);
        ASSERT_TRUE(result.drawn.has_value());
        const DrawnChart& drawn = *result.drawn;
        EXPECT_EQ(drawn.kind, side == Side::W ? ChartKind::Warnings : ChartKind::Flashes);
        // The very readings the chart was drawn from, not a copy.
        EXPECT_EQ(drawn.series, charts.shared);
        EXPECT_EQ(drawn.t_start, t_start);
        EXPECT_EQ(drawn.t_end, t_end);
        EXPECT_EQ(drawn.path, output() + (side == Side::W ? "/KEP5XX_warning_flags_05-03-2014.tiff"
                                                          : "/KEP5XX_csv_flashes_with_time_05-03-2014.tiff"));
        EXPECT_EQ(charts.saved, ChartFormat::Tiff);
        if (side == Side::F) {
            EXPECT_EQ(drawn.flashOptions.fixedTop, 20.0);
            EXPECT_FALSE(drawn.flashOptions.thresholds);
        }
    }

    // Nothing after a refusal or a failure.
    charts.mode = SaveMode::Fails;
    EXPECT_FALSE(plotW(context).drawn.has_value());
    host.fields.maxrangeval = "x";
    EXPECT_FALSE(plotF(context).drawn.has_value());
    host.fields.Ilocval = dir.filePath("no such folder");
    EXPECT_FALSE(plotW(context).drawn.has_value());
}

TEST_F(PlotActions, ANoteOfTheChartComesBackWithTheSuccess)
{
    charts.mode = SaveMode::WritesWithNote;
    for (const Side side : {Side::W, Side::F}) {
        const ActionResult result = side == Side::W ? plotW(context) : plotF(context);
        EXPECT_EQ(result.outcome, Outcome::Succeeded);
        EXPECT_EQ(result.notes, QStringList{"drawn the slow way"});
    }
}

TEST_F(PlotActions, FlashesReportCountsAndWriteTheDetailFile)
{
    EXPECT_EQ(plotF(context).outcome, Outcome::Succeeded);
    EXPECT_EQ(host.F.last(), "Plotting and csv file complete (3 flashes, 3 plotted)");
    EXPECT_TRUE(exists("KEP5XX_csv_flashes_with_time_05-03-2014.png"));
    EXPECT_TRUE(exists("KEP5XX CSV extracted flashes 05-03-2014.csv"));
    EXPECT_TRUE(QFile::exists(settingsPath()));

    ASSERT_TRUE(charts.options);
    EXPECT_EQ(charts.options->fixedTop, std::nullopt);
    EXPECT_TRUE(charts.options->thresholds);

    // Flashes at 12.34, 8 and 5 km: two lie below a fixed range of 10 km.
    QDir(output()).removeRecursively();
    QDir().mkpath(output());
    host.fields.plot_csv = 0;
    host.fields.maxrange = 1;
    host.fields.maxrangeval = " 1e1 ";
    host.fields.deflines = 0;
    EXPECT_EQ(plotF(context).outcome, Outcome::Succeeded);
    EXPECT_EQ(host.F.last(), "Plotting complete (3 flashes, 2 plotted)");
    EXPECT_FALSE(exists("KEP5XX CSV extracted flashes 05-03-2014.csv"));
    ASSERT_TRUE(charts.options);
    EXPECT_EQ(charts.options->fixedTop, 10);
    EXPECT_FALSE(charts.options->thresholds);

    // The range text counts only with the fixed range mode.
    host.fields.maxrange = 0;
    host.fields.maxrangeval = "abc";
    EXPECT_EQ(plotF(context).outcome, Outcome::Succeeded);
    EXPECT_EQ(host.F.last(), "Plotting complete (3 flashes, 3 plotted)");

    // Only 1 writes the detail file; another flag (from a settings file) is stored back as it was.
    host.fields.plot_csv = 2;
    EXPECT_EQ(plotF(context).outcome, Outcome::Succeeded);
    EXPECT_EQ(host.F.last(), "Plotting complete (3 flashes, 3 plotted)");
    EXPECT_FALSE(exists("KEP5XX CSV extracted flashes 05-03-2014.csv"));
    EXPECT_EQ(loadSettings(settingsPath()).plot_csv, 2);
}

TEST_F(PlotActions, InvalidRangeEndsWithoutChartFileOrSettings)
{
    for (const char* text : {"12,5", "", "  ", "inf", "nan", "abc", "20km"}) {
        charts.options.reset();
        host.fields.maxrange = 1;
        host.fields.maxrangeval = text;
        EXPECT_EQ(plotF(context).outcome, Outcome::Refused) << '"' << text << '"';
        EXPECT_EQ(host.F.last(), "Please enter valid max range or set default") << '"' << text << '"';
        EXPECT_FALSE(charts.options) << '"' << text << '"' << ": a chart was drawn";
        EXPECT_TRUE(QDir(output()).isEmpty()) << '"' << text << '"';
        EXPECT_FALSE(QFile::exists(settingsPath())) << '"' << text << '"';
    }
}

TEST_F(PlotActions, DetailFileThatCannotBeWrittenIsAnUnexpectedFailure)
{
    ASSERT_TRUE(QDir(output()).mkdir("KEP5XX CSV extracted flashes 05-03-2014.csv"));
    const ActionResult result = plotF(context);
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(host.F.last(), "Plotting...");
    EXPECT_TRUE(result.reason.contains("KEP5XX CSV extracted flashes 05-03-2014.csv")) << result.reason.toStdString();
    EXPECT_TRUE(exists("KEP5XX_csv_flashes_with_time_05-03-2014.png"));
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

TEST_F(PlotActions, NoSettingsPathStoresNothing)
{
    context.settingsPath.reset();
    EXPECT_EQ(plotW(context).outcome, Outcome::Succeeded);
    EXPECT_FALSE(QFile::exists(settingsPath()));
}

// A typed request goes straight to the reading: the same messages from
// "Searching for CSV files" on, the same files, no settings.
TEST_F(PlotActions, ATypedRequestReachesWhatTheFormReaches)
{
    const PlotRequest request{archive(), output(), *instantOf({2014, 3, 5, 10, 0, 0}), *instantOf({2014, 3, 5, 12, 0, 0}),
                              {}};
    for (const ActionKind kind :
         {ActionKind::Warnings, ActionKind::Flashes, ActionKind::FlashMap, ActionKind::Report, ActionKind::Safety}) {
        const QString name = actionName(kind);
        QDir(output()).removeRecursively();
        SetUp();
        QStringList typed;
        StatusFunction status([&typed](const QString& text) { typed.append(text); });
        const ActionResult byRequest = runAction(kind, request, status, {&charts, TextEncoding::utf8()});
        const QStringList typedFiles = QDir(output()).entryList(QDir::Files);
        const ArchiveSeries typedReadings = charts.drawn;
        QDir(output()).removeRecursively();
        QDir().mkpath(output());

        QStringList fromForm;
        StatusFunction formStatus([&fromForm](const QString& text) { fromForm.append(text); });
        const ActionResult byForm = runFormAction(kind, host.fields, formOptions(host.fields, kind), formStatus,
                                                  {&charts, TextEncoding::utf8()});
        EXPECT_EQ(byRequest.outcome, Outcome::Succeeded) << name.toStdString() << byRequest.reason.toStdString();
        EXPECT_EQ(typed, fromForm) << name.toStdString();
        EXPECT_EQ(typedFiles, QDir(output()).entryList(QDir::Files)) << name.toStdString();
        EXPECT_FALSE(typedFiles.isEmpty()) << name.toStdString();
        EXPECT_EQ(typedReadings.datelist, charts.drawn.datelist) << name.toStdString();
        const bool table = kind == ActionKind::Report || kind == ActionKind::Safety;
        EXPECT_EQ(byRequest.report.has_value(), kind == ActionKind::Report) << name.toStdString();
        EXPECT_EQ(byRequest.safety.has_value(), kind == ActionKind::Safety) << name.toStdString();
        EXPECT_EQ(byRequest.drawn.has_value(), !table) << name.toStdString();
        EXPECT_FALSE(QFile::exists(settingsPath())) << name.toStdString();
    }
}

TEST_F(PlotActions, ATypedRequestIsCheckedWithTheFormsMessages)
{
    const Instant ten = *instantOf({2014, 3, 5, 10, 0, 0});
    const Instant noon = *instantOf({2014, 3, 5, 12, 0, 0});
    const struct {
        const char* name;
        PlotRequest request;
        Outcome outcome;
        QString lastStatus;
    } rows[] = {
        {"archive folder empty", {"", output(), ten, noon, {}}, Outcome::Refused, "Please complete folder paths"},
        {"output folder empty", {archive(), "", ten, noon, {}}, Outcome::Refused, "Please complete folder paths"},
        {"no candidates", {output(), output(), ten, noon, {}}, Outcome::Refused, "No KEP data CSV files in this folder"},
        {"archive folder missing", {archive() + "/nowhere", output(), ten, noon, {}}, Outcome::Failed,
         "Searching for CSV files"},
        {"start equals end", {archive(), output(), ten, ten, {}}, Outcome::Refused, "Start time = End time!"},
        {"end before start", {archive(), output(), noon, ten, {}}, Outcome::Refused, "End date before start date!"},
        {"no file for the window",
         {archive(), output(), *instantOf({2015, 3, 5, 10, 0, 0}), *instantOf({2015, 3, 5, 12, 0, 0}), {}},
         Outcome::Refused, "Requested dates not found in this folder"},
    };
    for (const auto& row : rows) {
        QStringList statuses;
        StatusFunction status([&statuses](const QString& text) { statuses.append(text); });
        const ActionResult result = runAction(ActionKind::Flashes, row.request, status, {&charts, TextEncoding::utf8()});
        EXPECT_EQ(result.outcome, row.outcome) << row.name;
        EXPECT_EQ(statuses.value(statuses.size() - 1), row.lastStatus) << row.name;
        EXPECT_TRUE(QDir(output()).entryList(QDir::Files).isEmpty()) << row.name;
    }
}

// Stops the reading at its first look between files.
class CancellingWatch : public ReadWatch {
public:
    void filesRead(std::size_t, std::size_t) override {}
    bool cancelled() const override { return true; }
};

// The storm viewer's reading: every column of the window, from the wait
// before its start, with the actions' checks; no output folder, no file.
TEST_F(PlotActions, TheViewersReadingTakesEveryColumnAndNeedsNoOutputFolder)
{
    PlotRequest request{archive(), QString(), *instantOf({2014, 3, 5, 10, 0, 0}), *instantOf({2014, 3, 5, 12, 0, 0}),
                        {}};
    request.options.safety.waitMinutes = 11 * 60;  // from 23:00 on the 4th
    QStringList statuses;
    StatusFunction status([&statuses](const QString& text) { statuses.append(text); });
    const ActionResult read = runAction(ActionKind::View, request, status, {nullptr, TextEncoding::utf8()});
    ASSERT_EQ(read.outcome, Outcome::Succeeded) << read.reason.toStdString();
    EXPECT_EQ(statuses, QStringList({"Searching for CSV files", "Processing..."}));
    ASSERT_NE(read.readings, nullptr);
    const ArchiveSeries& series = *read.readings;
    EXPECT_EQ(series.datelist, (std::vector<Instant>{*instantOf({2014, 3, 4, 23, 59, 0}),
                                                     *instantOf({2014, 3, 5, 10, 15, 30}),
                                                     *instantOf({2014, 3, 5, 11, 0, 0})}));
    EXPECT_EQ(series.warning_indi, (std::vector<std::int32_t>{1, 3, 0}));
    EXPECT_EQ(series.warning_flag, (std::vector<std::int32_t>{0, 0, 8}));
    EXPECT_EQ(series.distance, (std::vector<double>{0, 1234, 0}));
    EXPECT_EQ(series.distance2, (std::vector<double>{0, 800, 500}));
    EXPECT_EQ(series.readingCount, 3);
    EXPECT_FALSE(read.cancelled);
    EXPECT_TRUE(QDir(output()).entryList(QDir::Files).isEmpty());

    // A watch that stops the reading: refused, with no message of its own.
    CancellingWatch stop;
    statuses.clear();
    const ActionResult stopped = runAction(ActionKind::View, request, status, {nullptr, TextEncoding::utf8(), &stop});
    EXPECT_EQ(stopped.outcome, Outcome::Refused);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_EQ(stopped.readings, nullptr);
    EXPECT_EQ(statuses, QStringList({"Searching for CSV files", "Processing..."}));

    // The archive folder must be given.
    request.Ilocval.clear();
    EXPECT_EQ(runAction(ActionKind::View, request, status, {nullptr, TextEncoding::utf8()}).outcome, Outcome::Refused);
    EXPECT_EQ(statuses.last(), QStringLiteral("Please complete folder paths"));
}

// Beside "Requested dates not found in this folder": which window was searched
// and which days the folder's files are named after.
TEST_F(PlotActions, NoFileForTheWindowSaysWhatWasSearched)
{
    setWindow("2015 03 05 10 00", "2015 03 06 00 00");
    const ActionResult result = plotW(context);
    EXPECT_EQ(result.notes, QStringList({"searched 2015-03-05 10:00 to 2015-03-06 00:00; the folder's day files cover "
                                         "2014-03-04 to 2014-03-05"}));
}

// At 00:00:30 the new day's file may be empty or hold only its first lines:
// the last 24 hours read without it, with a note; when it alone makes up the
// window, as when the archive begins that day, the window's files are not
// found. The clock is the actions' own, set here.
TEST_F(PlotActions, ANewDaysFileAtMidnightFailsNothing)
{
    const CalendarTime now{2014, 3, 5, 0, 0, 30};
    const std::optional<TimeWindow> window = lastWindow("24h", now);
    ASSERT_TRUE(window);
    const PlotRequest request{archive(), output(), window->t_start, window->t_end, {}};
    const std::string preamble = "KEP-500 Thunderstorm Detector,Data Log\r\nSerial Number,K5-100004\r\n";
    const struct {
        const char* name;
        std::string newDay;  // KEP_DATA_050314.CSV
        QString note;
    } rows[] = {
        {"an empty file", "", "KEP_DATA_050314.CSV is empty; it is left out"},
        {"its first lines", preamble, "KEP_DATA_050314.CSV holds no header line and no data line; it is left out"},
        {"its header being written", preamble + header.substr(0, 120),
         "KEP_DATA_050314.CSV holds no header line and no data line; it is left out"},
    };
    for (const auto& row : rows) {
        for (const bool alone : {false, true}) {
            // The storm viewer's Show reads as the actions do.
            for (const ActionKind kind : {ActionKind::Warnings, ActionKind::Report, ActionKind::View}) {
                SCOPED_TRACE(std::string(row.name) + (alone ? ", alone" : ", after a day") + ", "
                             + actionName(kind).toStdString());
                QDir(output()).removeRecursively();
                SetUp();
                writeArchive("KEP_DATA_050314.CSV", row.newDay);
                if (alone) {
                    ASSERT_TRUE(QFile::remove(QDir(archive()).filePath("KEP_DATA_040314.CSV")));
                }
                QStringList statuses;
                StatusFunction status([&statuses](const QString& text) { statuses.append(text); });
                const ActionResult result
                    = runAction(kind, request, status, {&charts, TextEncoding::utf8(), nullptr, [now] { return now; }});
                if (alone) {
                    EXPECT_EQ(result.outcome, Outcome::Refused);
                    EXPECT_EQ(statuses.last(), QStringLiteral("Requested dates not found in this folder"));
                    EXPECT_EQ(result.notes, QStringList({row.note, "searched 2014-03-04 00:00 to 2014-03-05 00:00; "
                                                                   "the folder's day files cover 2014-03-05 to "
                                                                   "2014-03-05"}));
                    EXPECT_TRUE(QDir(output()).entryList(QDir::Files).isEmpty());
                    continue;
                }
                ASSERT_EQ(result.outcome, Outcome::Succeeded) << result.reason.toStdString();
                EXPECT_EQ(result.notes, QStringList{row.note});
                if (kind == ActionKind::Warnings) {
                    EXPECT_EQ(statuses.last(), QStringLiteral("Plotting complete"));
                    EXPECT_EQ(charts.drawn.datelist, std::vector<Instant>{*instantOf({2014, 3, 4, 23, 59, 0})});
                } else if (kind == ActionKind::View) {
                    ASSERT_NE(result.readings, nullptr);
                    EXPECT_EQ(result.readings->datelist, std::vector<Instant>{*instantOf({2014, 3, 4, 23, 59, 0})});
                } else {
                    ASSERT_TRUE(result.report);
                    EXPECT_EQ(result.report->dayCount(), 1);
                    EXPECT_EQ(result.report->total().readings, 1);
                }
            }
        }
    }
}

// A line the detector is still writing, at the end of today's file, is
// left out without a word; at the end of an earlier day's file, with a note.
TEST_F(PlotActions, TodaysLineBeingWrittenIsLeftOutQuietly)
{
    writeArchive("KEP_DATA_050314.CSV", header + reading("05/03/14", "10:15:30", "3", "0", "1234", "800")
                                            + reading("05/03/14", "11:00:00", "0", "8", "0", "500").substr(0, 41));
    const PlotRequest request{archive(), output(), *instantOf({2014, 3, 5, 10, 0, 0}),
                              *instantOf({2014, 3, 5, 12, 0, 0}), {}};
    const auto run = [&](CalendarTime now) {
        StatusFunction status([](const QString&) {});
        const ActionTools tools{&charts, TextEncoding::utf8(), nullptr, [now] { return now; }};
        return runAction(ActionKind::Flashes, request, status, tools);
    };
    const ActionResult today = run({2014, 3, 5, 11, 0, 1});
    ASSERT_EQ(today.outcome, Outcome::Succeeded) << today.reason.toStdString();
    EXPECT_EQ(today.notes, QStringList());
    EXPECT_EQ(charts.drawn.datelist, std::vector<Instant>{*instantOf({2014, 3, 5, 10, 15, 30})});
    const ActionResult later = run({2014, 3, 6, 9, 0, 0});
    ASSERT_EQ(later.outcome, Outcome::Succeeded) << later.reason.toStdString();
    EXPECT_EQ(later.notes, QStringList({"KEP_DATA_050314.CSV ends in 41 bytes without a line feed (a line being "
                                        "written?); they are left out"}));
}

TEST(StandardErrorLines, NotesThenTheReasonOfAnUnexpectedFailure)
{
    const struct {
        const char* name;
        ActionKind kind;
        Outcome outcome;
        QString reason;
        QStringList notes;
        QStringList lines;
    } rows[] = {
        {"success, nothing to tell", ActionKind::Warnings, Outcome::Succeeded, {}, {}, {}},
        {"success with a note", ActionKind::Flashes, Outcome::Succeeded, {}, {"drawn the slow way"},
         {"note: drawn the slow way"}},
        {"refused with the save's reason", ActionKind::Warnings, Outcome::Refused, {}, {"disk full"},
         {"note: disk full"}},
        {"warnings failed", ActionKind::Warnings, Outcome::Failed, "line 2: bad", {},
         {"Plot warnings failed: line 2: bad"}},
        {"flashes failed after a note", ActionKind::Flashes, Outcome::Failed, "no room", {"drawn the slow way"},
         {"note: drawn the slow way", "Plot flashes failed: no room"}},
        {"report failed", ActionKind::Report, Outcome::Failed, "line 9: bad", {}, {"Storm report failed: line 9: bad"}},
    };
    for (const auto& row : rows) {
        ActionResult result;
        result.outcome = row.outcome;
        result.reason = row.reason;
        result.notes = row.notes;
        EXPECT_EQ(standardErrorLines(row.kind, result), row.lines) << row.name;
    }
}

} // namespace
} // namespace kep
