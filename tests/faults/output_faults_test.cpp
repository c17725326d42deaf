// SPDX-License-Identifier: GPL-3.0-or-later
// A full disk, a missing output folder or a folder standing where a file
// should go: the action ends with the message its rules give, and a good
// chart, detail file or settings file is never replaced by a broken one.
// The actions run with the real charts, as the window runs them.

#include "actions/plot_actions.h"
#include "charts/chart_factory.h"
#include "output/flash_detail_file.h"
#include "settings/settings_file.h"
#include "test_support/file_size_limit.h"
#include "test_support/archive_text.h"
#include "test_support/files.h"
#include "test_support/held_file.h"
#include "faults_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace kep {
namespace {

class QuietHost : public FormHost {
public:
    Form fields;
    Form& form() override { return fields; }
    void statusChanged(Side) override {}
};

enum class Fault {
    OutputMissing,       // the output folder does not exist
    FolderAtChart,       // a folder has the chart's name
    FolderAtDetail,      // a folder has the detail file's name
    NothingFits,         // a full disk: no file grows beyond 100 bytes
    NoChartFits,         // a full disk: the settings fit, no chart does
    DetailDoesNotFit,    // a full disk: the chart fits, the detail file does not
    ChartHeldOpen,       // the chart open in a picture viewer, which shares nothing
};

struct OutputCase {
    const char* name;
    Side side;
    const char* plot_type;
    Fault fault;
    const char* status;
    Outcome outcome;
    bool chartWritten;    // the new chart; otherwise what was there before stays
    bool settingsStored;  // the new settings; otherwise the previous file stays

    friend void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
};

const char* const denied = "Plot save denied. Check folder permissions";

const OutputCase outputCases[] = {
    // Warnings still store the settings after a failed save; flashes do not.
    {"warnings output folder missing", Side::W, "png", Fault::OutputMissing, denied, Outcome::Refused, false, true},
    {"flashes output folder missing", Side::F, "png", Fault::OutputMissing, denied, Outcome::Refused, false, false},
    {"warnings folder at the chart's name", Side::W, "pdf", Fault::FolderAtChart, denied, Outcome::Refused, false,
     true},
    {"flashes folder at the chart's name", Side::F, "tiff", Fault::FolderAtChart, denied, Outcome::Refused, false,
     false},
    {"warnings chart open in a viewer", Side::W, "png", Fault::ChartHeldOpen, denied, Outcome::Refused, false, true},
    {"flashes chart open in a viewer", Side::F, "pdf", Fault::ChartHeldOpen, denied, Outcome::Refused, false, false},
    // The chart is saved; the detail file fails as an unexpected failure.
    {"flashes folder at the detail file's name", Side::F, "png", Fault::FolderAtDetail, "Plotting...",
     Outcome::Failed, true, false},
    {"warnings png disk full", Side::W, "png", Fault::NothingFits, denied, Outcome::Refused, false, false},
    {"warnings jpeg disk full", Side::W, "jpeg", Fault::NothingFits, denied, Outcome::Refused, false, false},
    {"warnings pdf disk full", Side::W, "pdf", Fault::NothingFits, denied, Outcome::Refused, false, false},
    {"warnings tiff disk full", Side::W, "tiff", Fault::NothingFits, denied, Outcome::Refused, false, false},
    {"warnings disk full for the chart only", Side::W, "png", Fault::NoChartFits, denied, Outcome::Refused, false,
     true},
    {"flashes pdf disk full", Side::F, "pdf", Fault::NothingFits, denied, Outcome::Refused, false, false},
    {"flashes png disk full", Side::F, "png", Fault::NoChartFits, denied, Outcome::Refused, false, false},
    {"flashes disk full for the detail file", Side::F, "png", Fault::DetailDoesNotFit, "Plotting...",
     Outcome::Failed, true, false},
};

// The first bytes of each format: a written chart is a whole file of its kind.
QByteArray magicOf(const QString& plot_type)
{
    if (plot_type == "png")
        return "\x89PNG\r\n";
    if (plot_type == "jpeg")
        return "\xff\xd8\xff";
    if (plot_type == "pdf")
        return "%PDF-";
    return "II*";  // little-endian TIFF, as Qt writes it on this machine
}

using test::fileBytes;
using test::writeFile;

// A reading every two seconds from 10:00 to 12:00 on 5 March 2014, each with
// a flash: enough rows for a detail file larger than the chart.
QByteArray busyDay()
{
    std::string bytes = test::headerLine();
    for (int s = 0; s < 7200; s += 2) {
        const QString time = QString::asprintf("%02d:%02d:%02d", 10 + s / 3600, s / 60 % 60, s % 60);
        bytes += test::dataLine({"05/03/14", time.toStdString(), "2", "0", {std::to_string(100 + s % 4000), "0", "0", "0"},
                                 {"90", "0", "0", "0"}});
    }
    return QByteArray::fromStdString(bytes);
}

class OutputFaults : public ::testing::TestWithParam<OutputCase> {
protected:
    static void SetUpTestSuite() { test::ensureApplication(); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("archive"));
        writeFile(dir.filePath("archive/KEP_DATA_050314.CSV"), busyDay());
    }

    // Runs the case's action on `Olocval`; `settingsPath`: where the settings go, if anywhere.
    ActionResult runAction(const OutputCase& c, const QString& Olocval, std::optional<QString> settingsPath)
    {
        host.fields = Form{};
        Form& f = host.fields;
        f.Ilocval = dir.filePath("archive");
        f.Olocval = Olocval;
        f.st_yyyyval = f.ed_yyyyval = "2014";
        f.st_mmval = f.ed_mmval = "3";
        f.st_ddval = f.ed_ddval = "5";
        f.st_hhval = "10";
        f.ed_hhval = "12";
        f.st_mnval = f.ed_mnval = "0";
        f.plot_type = *chartFormatOfExtension(QLatin1String(c.plot_type));
        f.plot_csv = 1;
        ActionContext context{host, *charts, TextEncoding::utf8(), std::move(settingsPath)};
        return c.side == Side::W ? plotW(context) : plotF(context);
    }

    // The file size limit that lets the chart through but not the detail file:
    // halfway between their sizes, measured by a run without a limit.
    std::uint64_t betweenChartAndDetail(const OutputCase& c)
    {
        const QString scratch = dir.filePath("scratch");
        EXPECT_TRUE(QDir().mkpath(scratch));
        EXPECT_EQ(runAction(c, scratch, std::nullopt).outcome, Outcome::Succeeded);
        const qint64 chart = QFileInfo(scratch + "/KEP5XX_csv_flashes_with_time_05-03-2014." + c.plot_type).size();
        const qint64 detail = QFileInfo(scratch + "/KEP5XX CSV extracted flashes 05-03-2014.csv").size();
        EXPECT_LT(chart, detail / 2) << "the detail file must be well larger than the chart";
        return std::uint64_t((chart + detail) / 2);
    }

    QTemporaryDir dir;
    QuietHost host;
    std::unique_ptr<ChartMaker> charts = makeChartMaker();
};

TEST_P(OutputFaults, EndsByTheRulesAndKeepsThePreviousFiles)
{
    const OutputCase& c = GetParam();
    const bool fullDisk = c.fault == Fault::NothingFits || c.fault == Fault::NoChartFits
                          || c.fault == Fault::DetailDoesNotFit;
    if (fullDisk && !FileSizeLimit::available())
        GTEST_SKIP() << "a full disk is made with a file size limit, which Windows lacks";
    if (c.fault == Fault::ChartHeldOpen && !test::HeldFile::holdsOthersBack())
        GTEST_SKIP() << "a file held open holds no writer back on POSIX systems";
    const QString out = dir.filePath("out");
    const QString settingsPath = dir.filePath("lastconfig.npy");
    const QString chartPath = out
                              + (c.side == Side::W ? "/KEP5XX_warning_flags_05-03-2014."
                                                   : "/KEP5XX_csv_flashes_with_time_05-03-2014.")
                              + c.plot_type;
    const QString detailPath = flashDetailPath(out, *instantOf({2014, 3, 5, 10, 0, 0}));
    const QByteArray previousChart = "the previous chart, which must survive";
    const QByteArray previousDetail = "YYYY,MM,DD\r\n2014.0,3.0,4.0\r\n";

    // What the folders held before: a good chart and detail file, the settings of another run.
    ASSERT_EQ(storeSettings({"old archive", "old output", ChartFormat::Tiff, 0, "12.5", 0}, settingsPath),
              std::nullopt);
    const QByteArray previousSettings = fileBytes(settingsPath);
    if (c.fault != Fault::OutputMissing) {
        ASSERT_TRUE(QDir().mkpath(out));
        if (c.fault == Fault::FolderAtChart)
            ASSERT_TRUE(QDir().mkpath(chartPath + "/inside"));
        else
            writeFile(chartPath, previousChart);
        if (c.fault == Fault::FolderAtDetail)
            ASSERT_TRUE(QDir().mkpath(detailPath + "/inside"));
        else
            writeFile(detailPath, previousDetail);
    }
    const QStringList outBefore = QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    std::optional<FileSizeLimit> limit;
    if (c.fault == Fault::NothingFits)
        limit.emplace(100);
    else if (c.fault == Fault::NoChartFits)
        limit.emplace(4096);
    else if (c.fault == Fault::DetailDoesNotFit)
        limit.emplace(betweenChartAndDetail(c));
    std::optional<test::HeldFile> viewer;
    if (c.fault == Fault::ChartHeldOpen)
        viewer.emplace(chartPath, test::HeldFile::Hold::WithoutSharing);
    const ActionResult result = runAction(c, out, settingsPath);
    limit.reset();
    viewer.reset();

    EXPECT_EQ((c.side == Side::W ? host.fields.Wstatus : host.fields.Fstatus).toStdString(), c.status);
    EXPECT_EQ(result.outcome, c.outcome) << result.reason.toStdString();

    if (c.chartWritten) {
        EXPECT_TRUE(fileBytes(chartPath).startsWith(magicOf(c.plot_type)));
    } else if (c.fault == Fault::FolderAtChart) {
        EXPECT_TRUE(QFileInfo(chartPath + "/inside").isDir());
    } else if (c.fault != Fault::OutputMissing) {
        EXPECT_EQ(fileBytes(chartPath), previousChart);
    }
    if (c.fault == Fault::FolderAtDetail) {
        EXPECT_TRUE(QFileInfo(detailPath + "/inside").isDir());
    } else if (c.fault != Fault::OutputMissing) {
        EXPECT_EQ(fileBytes(detailPath), previousDetail);
    }

    if (c.settingsStored) {
        EXPECT_EQ(loadSettings(settingsPath).Olocval, out);
    } else {
        EXPECT_EQ(fileBytes(settingsPath), previousSettings);
    }

    // No half-written file is left beside the good ones.
    EXPECT_EQ(QDir(out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), outBefore);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"lastconfig.npy"});
}

INSTANTIATE_TEST_SUITE_P(Output, OutputFaults, ::testing::ValuesIn(outputCases),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == ' ' || ch == '\'')
                                     ch = '_';
                             return name;
                         });

} // namespace
} // namespace kep
