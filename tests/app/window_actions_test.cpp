// The action buttons run the plot actions on a small archive: every step's
// message is drawn while the action runs, presses during an action are
// ignored, a close request waits for the action, failures explain themselves.

#include "window_fixture.h"

#include "settings/settings_file.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QWindow>

#include <vector>

namespace {

const QString searching = QStringLiteral("Searching for CSV files");
const QString processing = QStringLiteral("Processing...");
const QString plotting = QStringLiteral("Plotting...");

class ActionTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        startWindow();
        archive_ = writeArchive();
        ASSERT_TRUE(QDir(workDir_.path()).mkdir(QStringLiteral("out")));
        output_ = inWorkDir(QStringLiteral("out"));
        fillInForm(archive_, output_);
    }

    QString output(const QString& name) const { return output_ + QLatin1Char('/') + name; }
    bool settingsWritten() const { return QFile::exists(inWorkDir(kep::settingsFileName)); }

    QString archive_;
    QString output_;
};

TEST_F(ActionTest, PlotWarningsDrawsEveryStepAndWritesChartAndSettings)
{
    PaintedTexts painted(widget<QLabel>("Wstatus"));
    click("plot_type_jpeg");

    click("plotW");

    EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting, QStringLiteral("Plotting complete")}));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("KEP5XX_warning_flags_05-03-2014.jpeg"))));
    EXPECT_TRUE(widget<QLabel>("Wstatus")->toolTip().isEmpty());
    EXPECT_EQ(widget<QLabel>("Fstatus")->text(), QString());
    // The settings hold the folders and options the action ran with.
    ASSERT_TRUE(settingsWritten());
    const kep::Settings stored = kep::loadSettings(inWorkDir(kep::settingsFileName));
    EXPECT_EQ(stored.Ilocval, archive_);
    EXPECT_EQ(stored.Olocval, output_);
    EXPECT_EQ(stored.plot_type, QStringLiteral("jpeg"));
}

struct FlashCase {
    const char* name;
    std::vector<const char*> clicks;  // option buttons clicked before the run
    const char* maxrangeval;
    const char* status;
    const char* chart;  // file name of the chart, empty when none is written
    bool detailFile;
    bool settings;
    friend void PrintTo(const FlashCase& c, std::ostream* out) { *out << c.name; }
};

// The archive holds 4 flashes in the window: 5, 12, 30 (slot 2) and 25 km; 3 of them in slot 1.
const FlashCase flashCases[] = {
    {"no limit with detail file", {}, "", "Plotting and csv file complete (4 flashes, 4 plotted)",
     "KEP5XX_csv_flashes_with_time_05-03-2014.png", true, true},
    {"fixed at 20 km as pdf without detail file", {"plot_type_pdf", "plot_csv_0", "maxrange_1"}, "20",
     "Plotting complete (4 flashes, 2 plotted)", "KEP5XX_csv_flashes_with_time_05-03-2014.pdf", false, true},
    {"fixed range with a decimal comma", {"maxrange_1"}, "12,5", "Please enter valid max range or set default", "",
     false, false},
    {"range text ignored with no limit", {"maxrange_1", "maxrange_0", "plot_csv_0"}, "abc",
     "Plotting complete (4 flashes, 4 plotted)", "KEP5XX_csv_flashes_with_time_05-03-2014.png", false, true},
};

class FlashTest : public ActionTest, public ::testing::WithParamInterface<FlashCase> {};

TEST_P(FlashTest, PlotFlashesUsesTheOptionsAsClicked)
{
    const FlashCase& c = GetParam();
    for (const char* button : c.clicks)
        click(button);
    type("maxrangeval", QLatin1String(c.maxrangeval));
    PaintedTexts painted(widget<QLabel>("Fstatus"));

    click("plotF");

    EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting, QLatin1String(c.status)}));
    const QString detailName = QStringLiteral("KEP5XX CSV extracted flashes 05-03-2014.csv");
    QStringList written = QDir(output_).entryList(QDir::Files);
    written.sort();
    QStringList expected;
    if (*c.chart)
        expected.append(QLatin1String(c.chart));
    if (c.detailFile)
        expected.append(detailName);
    expected.sort();
    EXPECT_EQ(written, expected);
    if (c.detailFile) {
        QFile detail(output(detailName));
        ASSERT_TRUE(detail.open(QIODevice::ReadOnly));
        // Header and one row per slot-1 flash.
        EXPECT_EQ(detail.readAll().count("\r\n"), 4);
    }
    EXPECT_EQ(settingsWritten(), c.settings);
    EXPECT_EQ(widget<QLabel>("Wstatus")->text(), QString());
}

INSTANTIATE_TEST_SUITE_P(Window, FlashTest, ::testing::ValuesIn(flashCases), CaseName());

TEST_F(ActionTest, PressesDuringAnActionAreIgnored)
{
    PaintedTexts painted(widget<QLabel>("Wstatus"));
    // Queued presses arrive at the action's first status change.
    for (const char* name : {"plotW", "plotF"}) {
        auto* button = widget<QPushButton>(name);
        QMetaObject::invokeMethod(button, [button] { button->click(); }, Qt::QueuedConnection);
    }

    click("plotW");
    // Nothing is left over to run after the action either.
    QApplication::processEvents();

    // A nested warnings run would show its steps twice; a flashes run would set its own line.
    EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting, QStringLiteral("Plotting complete")}));
    EXPECT_EQ(widget<QLabel>("Fstatus")->text(), QString());
    EXPECT_EQ(window_->form().Fstatus, QString());
}

TEST_F(ActionTest, CloseRequestDuringAnActionClosesWhenTheActionEnds)
{
    PaintedTexts painted(widget<QLabel>("Wstatus"));
    // Arrives at the action's first status change.
    postCloseRequest();

    click("plotW");

    // The window stayed up and drew every step, and the action finished its work.
    EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting, QStringLiteral("Plotting complete")}));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("KEP5XX_warning_flags_05-03-2014.png"))));
    EXPECT_TRUE(settingsWritten());
    EXPECT_FALSE(window_->isVisible());
}

TEST_F(ActionTest, UnexpectedFailureExplainedInTheTooltipUntilTheNextRun)
{
    const struct { const char* button; const char* status; const char* other; } sides[] = {
        {"plotW", "Wstatus", "Fstatus"},
        {"plotF", "Fstatus", "Wstatus"},
    };
    for (const auto& side : sides) {
        type("Ilocval", inWorkDir(QStringLiteral("no such folder")));
        click(side.button);
        EXPECT_EQ(widget<QLabel>(side.status)->text(), searching) << side.button;
        EXPECT_FALSE(widget<QLabel>(side.status)->toolTip().isEmpty()) << side.button;

        type("Ilocval", QString());
        click(side.button);
        EXPECT_EQ(widget<QLabel>(side.status)->text(), QStringLiteral("Please complete folder paths")) << side.button;
        EXPECT_TRUE(widget<QLabel>(side.status)->toolTip().isEmpty()) << side.button;
        EXPECT_TRUE(widget<QLabel>(side.other)->toolTip().isEmpty()) << side.button;
    }
    EXPECT_FALSE(settingsWritten());
}

} // namespace
