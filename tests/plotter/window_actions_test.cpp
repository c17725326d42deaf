// SPDX-License-Identifier: GPL-3.0-or-later
// The action buttons run the plot actions on a small archive: every step's
// message is drawn while the action runs under a busy cursor, presses during
// an action are ignored, a close request waits for the action, failures are
// marked and explain themselves.

#include "window_fixture.h"

#include "settings/settings_file.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QWindow>

#include <stdexcept>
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
        startFilledIn();
    }

    QString output(const QString& name) const { return output_ + QLatin1Char('/') + name; }
    bool settingsWritten() const { return QFile::exists(inWorkDir(kep::settingsFileName)); }
};

TEST_F(ActionTest, PlotWarningsDrawsEveryStepAndWritesChartAndSettings)
{
    PaintedTexts painted(widget<QLabel>("Wstatus"));
    click("plot_type_jpeg");

    click("plotW");

    EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting, QStringLiteral("Plotting complete")}));
    EXPECT_TRUE(QFile::exists(output(QStringLiteral("KEP5XX_warning_flags_05-03-2014.jpeg"))));
    EXPECT_EQ(widget<QLabel>("Wstatus")->toolTip(), QStringLiteral("Double-click to open the chart in the storm viewer"));
    EXPECT_EQ(widget<QLabel>("Fstatus")->text(), QString());
    // The settings hold the folders and options the action ran with.
    ASSERT_TRUE(settingsWritten());
    const kep::Settings stored = kep::loadSettings(inWorkDir(kep::settingsFileName));
    EXPECT_EQ(stored.Ilocval, archive_);
    EXPECT_EQ(stored.Olocval, output_);
    EXPECT_EQ(stored.plot_type, kep::ChartFormat::Jpeg);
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
    // Nothing half written is left behind.
    EXPECT_EQ(QDir(output_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("KEP5XX_warning_flags_05-03-2014.png")});
}

// The failed mark in a picture of a status line: its text in a red, and
// something else drawn before that text (the warning sign).
struct FailedMark {
    bool redText = false;
    bool signBeforeText = false;
};

FailedMark failedMarkOf(QLabel* status, const QColor& background)
{
    const QImage picture = status->grab().toImage();
    const QRect inside = status->contentsRect();
    const auto red = [](QColor c) { return c.red() > 100 && c.red() > c.green() + 60 && c.red() > c.blue() + 60; };
    int firstRed = inside.right() + 1;
    for (int x = inside.left(); x <= inside.right() && firstRed > inside.right(); ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            if (red(picture.pixelColor(x, y))) {
                firstRed = x;
                break;
            }
    FailedMark mark;
    mark.redText = firstRed <= inside.right();
    for (int x = inside.left(); x < firstRed && mark.redText && !mark.signBeforeText; ++x)
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            mark.signBeforeText = mark.signBeforeText || picture.pixelColor(x, y) != background;
    return mark;
}

QString descriptionOf(QWidget* widget)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(QAccessible::Description) : QStringLiteral("<not accessible>");
}

TEST_F(ActionTest, UnexpectedFailureMarksTheLineUntilTheNextRun)
{
    const struct {
        const char* button;
        const char* status;
        const char* other;
        const char* description;
        const char* otherDescription;
        QColor background;
    } sides[] = {
        {"plotW", "Wstatus", "Fstatus", "Warnings status", "Flashes status", QColor(0xFF, 0xFF, 0xE6)},
        {"plotF", "Fstatus", "Wstatus", "Flashes status", "Warnings status", QColor(0xE7, 0xF5, 0xFE)},
    };
    for (const auto& side : sides) {
        QLabel* status = widget<QLabel>(side.status);
        type("Ilocval", inWorkDir(QStringLiteral("no such folder")));
        click(side.button);
        // The progress message stays, marked; the reason is at hand for the eye and for assistive tools.
        EXPECT_EQ(status->text(), searching) << side.button;
        const QString reason = descriptionOf(status);
        EXPECT_TRUE(reason.startsWith(widget<QPushButton>(side.button)->text() + QStringLiteral(" failed: ")))
            << reason.toStdString();
        EXPECT_TRUE(reason.contains(QStringLiteral("no such folder"))) << reason.toStdString();
        EXPECT_EQ(status->toolTip(), reason) << side.button;
        const FailedMark failed = failedMarkOf(status, side.background);
        EXPECT_TRUE(failed.redText) << side.button;
        EXPECT_TRUE(failed.signBeforeText) << side.button;
        EXPECT_EQ(descriptionOf(widget<QLabel>(side.other)), QLatin1String(side.otherDescription)) << side.button;

        // The action's next status clears the mark.
        type("Ilocval", QString());
        click(side.button);
        EXPECT_EQ(status->text(), QStringLiteral("Please complete folder paths")) << side.button;
        EXPECT_EQ(descriptionOf(status), QLatin1String(side.description)) << side.button;
        EXPECT_TRUE(status->toolTip().isEmpty()) << side.button;
        const FailedMark cleared = failedMarkOf(status, side.background);
        EXPECT_FALSE(cleared.redText) << side.button;
        EXPECT_TRUE(widget<QLabel>(side.other)->toolTip().isEmpty()) << side.button;
    }
    EXPECT_FALSE(settingsWritten());
}

// The shape of the mouse cursor over the window each time a label is painted.
class CursorsAtPaint : public QObject {
public:
    explicit CursorsAtPaint(QLabel* label) : label_(label) { label_->installEventFilter(this); }
    const std::vector<Qt::CursorShape>& shapes() const { return shapes_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint) {
            const QCursor* cursor = QApplication::overrideCursor();
            shapes_.push_back(cursor ? cursor->shape() : label_->window()->cursor().shape());
        }
        return false;
    }

private:
    QLabel* label_;
    std::vector<Qt::CursorShape> shapes_;
};

TEST_F(ActionTest, BusyCursorWhileAnActionRunsWhateverItsEnd)
{
    const struct { const char* name; const char* button; const char* status; QString archive; QString last; } runs[] = {
        {"success", "plotW", "Wstatus", archive_, QStringLiteral("Plotting complete")},
        {"refusal", "plotF", "Fstatus", QString(), QStringLiteral("Please complete folder paths")},
        {"unexpected failure", "plotW", "Wstatus", inWorkDir(QStringLiteral("no such folder")), searching},
    };
    for (const auto& run : runs) {
        type("Ilocval", run.archive);
        CursorsAtPaint cursors(widget<QLabel>(run.status));
        click(run.button);
        EXPECT_EQ(widget<QLabel>(run.status)->text(), run.last) << run.name;
        ASSERT_FALSE(cursors.shapes().empty()) << run.name;
        for (Qt::CursorShape shape : cursors.shapes())
            EXPECT_EQ(shape, Qt::WaitCursor) << run.name;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << run.name;
    }
}

// Charts that cannot be drawn: the action fails at "Plotting...".
class BrokenCharts : public kep::ChartMaker {
public:
    std::unique_ptr<kep::Chart> drawWarnings(kep::SharedSeries, kep::Instant, kep::Instant) override
    {
        throw std::runtime_error("the warnings chart broke");
    }
    std::unique_ptr<kep::Chart> drawFlashes(kep::SharedSeries, kep::Instant, kep::Instant,
                                            const kep::FlashChartOptions&) override
    {
        throw std::runtime_error("the flash chart broke");
    }
    std::unique_ptr<kep::Chart> drawFlashMap(kep::SharedSeries, kep::Instant, kep::Instant,
                                             const kep::FlashMapOptions&) override
    {
        throw std::runtime_error("the flash map broke");
    }
};

TEST_F(WindowTest, ActionThatThrowsEndsMarkedAndTheWindowRunsTheNextOne)
{
    charts_ = std::make_unique<BrokenCharts>();
    startWindow();
    ASSERT_TRUE(QDir(workDir_.path()).mkdir(QStringLiteral("out")));
    fillInForm(writeArchive(), inWorkDir(QStringLiteral("out")));
    for (int run = 1; run <= 2; ++run) {
        QApplication::processEvents();  // draws the mark of the first run
        PaintedTexts painted(widget<QLabel>("Wstatus"));
        click("plotW");
        EXPECT_EQ(painted.texts(), QStringList({searching, processing, plotting})) << "run " << run;
        EXPECT_EQ(descriptionOf(widget<QLabel>("Wstatus")), QStringLiteral("Plot warnings failed: the warnings chart broke"))
            << "run " << run;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "run " << run;
    }
}

} // namespace
