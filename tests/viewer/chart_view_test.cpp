// SPDX-License-Identifier: GPL-3.0-or-later
// The explorer driven as a user does: wheel, drag, keys, the pointer
// resting on a mark, the buttons. The expected ranges, ticks and labels are
// worked out here from the rules as stated, with Qt's own UTC date
// formatting, not with the explorer's or the charts' code.

#include "explorer_fixture.h"

#include "charts/plot_chart.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimeZone>
#include <QUrl>

#include <cmath>
#include <limits>

namespace kep::test {
namespace {

// The band table: a span belongs to the first row whose bound (tenths of a
// second) holds it. Labels and titles in Qt's date format letters.
struct Band {
    int number;
    std::int64_t upperTenths;
    std::int64_t spacing;
    const char* labels;
    const char* title;
};
const Band bands[] = {
    {9, 3024, 10, "HH:mm:ss", "dd/MM/yyyy"},
    {8, 18144, 60, "HH:mm", "dd/MM/yyyy"},
    {7, 108000, 300, "HH:mm", "dd/MM/yyyy"},
    {6, 432000, 900, "HH:mm", "dd/MM/yyyy"},
    {5, 1728000, 3600, "HH:mm", "dd/MM/yyyy"},
    {4, 8640000, 43200, "yyyy-MM-dd HH:mm", "HH:mm dd/MM/yyyy"},
    {3, 30240000, 86400, "yyyy-MM-dd", "dd/MM/yyyy"},
    {2, 86400000, 432000, "yyyy-MM-dd", "dd/MM/yyyy"},
    {1, std::numeric_limits<std::int64_t>::max(), 1296000, "yyyy-MM-dd", "dd/MM/yyyy"},
};

const Band& bandOf(const TimeRange& range)
{
    for (const Band& band : bands)
        if (range.seconds() * 10 <= band.upperTenths)
            return band;
    return bands[8];
}

QString utc(std::int64_t seconds, const char* format)
{
    return QLocale::c().toString(QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc()), QLatin1String(format));
}

// Every multiple of the spacing from `from` to `to`, both included.
QVector<double> expectedTicks(const TimeRange& range, std::int64_t spacing)
{
    QVector<double> ticks;
    std::int64_t t = (range.from.seconds + spacing - 1) / spacing * spacing;
    for (; t <= range.to.seconds; t += spacing)
        ticks.append(double(t));
    return ticks;
}

const Instant fourDaysFrom = at(2014, 3, 4, 6, 30);
const Instant fourDaysTo = at(2014, 3, 8, 6, 30);

ArchiveSeries someWarnings()
{
    return warningSeries({
        {at(2014, 3, 5, 9, 0, 0), 1, 0},
        {at(2014, 3, 6, 15, 46, 20), 3, 8},
        {at(2014, 3, 6, 15, 46, 40), 2, 4},
        {at(2014, 3, 6, 18, 0, 0), 2, 4},
        {at(2014, 3, 6, 18, 0, 0), 2, 12},   // the same mark, drawn over the one before
        {at(2014, 3, 7, 2, 0, 0), 0, 40},    // above the flag panel's top
        {at(2014, 3, 7, 12, 0, 0), 0, 0},
    });
}

ArchiveSeries someFlashes()
{
    return flashSeries({
        {at(2014, 3, 4, 21, 5, 0), {900, 0, 0, 0}, {45, 0, 0, 0}},
        {at(2014, 3, 6, 15, 46, 20), {500, 1235, 0, 0}, {90, 270, 0, 0}},
        {at(2014, 3, 6, 16, 10, 0), {2010, 0, 0, 3040}, {10, 0, 0, 355}},
    });
}

TEST_F(ExplorerTest, AWheelStepZoomsAroundThePointer)
{
    open(drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "KEP5XX_warning_flags_04-03-2014.png"));
    const Instant pointed = at(2014, 3, 5, 12, 0);
    const QPointF pointer = timePoint(pointed);

    wheel(pointer, 120);

    // A fifth of the range goes, shared out on both sides so that the
    // pointed time keeps its place.
    const double kept = 0.8;
    const std::int64_t from = std::llround(pointed.seconds - (pointed.seconds - fourDaysFrom.seconds) * kept);
    const std::int64_t span = std::llround((fourDaysTo.seconds - fourDaysFrom.seconds) * kept);
    EXPECT_EQ(canvas().visibleTime(), (TimeRange{Instant{from}, Instant{from + span}}));
    EXPECT_NEAR(timePoint(pointed).x(), pointer.x(), 1.0);

    // A step back out shows the window again; a step further changes nothing.
    wheel(pointer, -120);
    EXPECT_EQ(canvas().visibleTime(), (TimeRange{fourDaysFrom, fourDaysTo}));
    wheel(pointer, -120);
    EXPECT_EQ(canvas().visibleTime(), (TimeRange{fourDaysFrom, fourDaysTo}));
}

struct BandCase {
    const char* name;
    ChartKind kind;
    Instant from;
    Instant to;
    int notches;  // wheel notches in, at the middle of the time axis
    int band;
    friend void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }
};

const BandCase bandCases[] = {
    {"4-day warnings chart as drawn", ChartKind::Warnings, fourDaysFrom, fourDaysTo, 0, 4},
    {"4-day warnings chart zoomed in to under 3 hours", ChartKind::Warnings, fourDaysFrom, fourDaysTo, 16, 7},
    {"3-day flash chart zoomed in to under half an hour", ChartKind::Flashes, at(2014, 3, 4, 0, 0),
     at(2014, 3, 7, 0, 0), 23, 8},
    {"1-day flash chart zoomed in to under 5 minutes", ChartKind::Flashes, at(2014, 3, 6, 0, 0),
     at(2014, 3, 7, 0, 0), 26, 9},
    {"101-day warnings chart as drawn", ChartKind::Warnings, at(2014, 1, 1, 0, 0), at(2014, 4, 12, 0, 0), 0, 1},
    {"101-day warnings chart zoomed in to under 35 days", ChartKind::Warnings, at(2014, 1, 1, 0, 0),
     at(2014, 4, 12, 0, 0), 5, 3},
};

class BandTest : public ExplorerTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(BandTest, TheDateAxisFollowsTheVisibleRange)
{
    const BandCase& c = GetParam();
    const bool warnings = c.kind == ChartKind::Warnings;
    open(drawn(c.kind, warnings ? someWarnings() : someFlashes(), c.from, c.to, "chart.png"));
    const Instant middle{(c.from.seconds + c.to.seconds) / 2};
    const QPointF pointer = timePoint(middle);
    for (int notch = 0; notch < c.notches; ++notch)
        wheel(pointer, 120);
    canvas().renderIfStale();

    const TimeRange view = canvas().visibleTime();
    const Band& band = bandOf(view);
    EXPECT_EQ(band.number, c.band) << view.seconds() << " s visible";
    const QCPAxis& time = canvas().chart().timeAxis();
    EXPECT_EQ(time.range().lower, double(view.from.seconds));
    EXPECT_EQ(time.range().upper, double(view.to.seconds));
    const QVector<double> ticks = expectedTicks(view, band.spacing);
    EXPECT_GE(ticks.size(), 4);
    EXPECT_EQ(time.tickVector(), ticks);
    QVector<QString> labels;
    for (double t : ticks)
        labels.append(utc(std::int64_t(t), band.labels));
    EXPECT_EQ(time.tickVectorLabels(), labels);

    if (warnings) {
        EXPECT_EQ(time.label(), QStringLiteral("Time from ") + utc(view.from.seconds, band.title));
        const QString title = QStringLiteral("KEP-500 Warning levels and flags \n Between ")
                              + utc(view.from.seconds, "dd/MM/yyyy - HH:mm") + QStringLiteral(" and ")
                              + utc(view.to.seconds, "dd/MM/yyyy - HH:mm");
        auto* titleElement = qobject_cast<QCPTextElement*>(canvas().chart().plot().plotLayout()->element(0, 0));
        ASSERT_NE(titleElement, nullptr);
        EXPECT_EQ(titleElement->text(), title);
        // The upper panel shares the ticks, and both panels keep one height
        // whatever room the labels take.
        const QList<QCPAxisRect*> panels = canvas().chart().plot().axisRects();
        EXPECT_EQ(panels[0]->axis(QCPAxis::atBottom)->tickVector(), ticks);
        EXPECT_NEAR(panels[0]->rect().height(), panels[1]->rect().height(), 1);
    } else {
        EXPECT_EQ(time.label(), QStringLiteral("Time from ") + utc(view.from.seconds, "dd/MM/yyyy"));
    }
}

INSTANTIATE_TEST_SUITE_P(Explorer, BandTest, ::testing::ValuesIn(bandCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// Presses the left button at `from`, moves to `to` with it held, and lets go.
void drag(QWidget& widget, QPointF from, QPointF to)
{
    const auto send = [&widget](QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

TEST_F(ExplorerTest, ZoomingOutAndPanningStopAtTheWindow)
{
    const TimeRange window{fourDaysFrom, fourDaysTo};
    open(drawn(ChartKind::Warnings, someWarnings(), window.from, window.to, "chart.png"));
    const QPointF middle = timePoint(Instant{(window.from.seconds + window.to.seconds) / 2});
    for (int notch = 0; notch < 5; ++notch)
        wheel(middle, 120);
    const std::int64_t span = canvas().visibleTime().seconds();
    ASSERT_LT(span, window.seconds() / 2);

    // Dragging by half the plot's width moves by half the visible range.
    const TimeRange before = canvas().visibleTime();
    const double halfPlot = canvas().chart().timeAxis().axisRect()->width() / 2.0;
    drag(canvas(), middle, middle + QPointF(halfPlot, 0));
    EXPECT_NEAR(double(canvas().visibleTime().from.seconds), double(before.from.seconds - span / 2), span / 500.0);

    const struct {
        const char* name;
        std::function<void()> move;
        TimeRange expected;
    } rows[] = {
        {"dragged far to the right", [&] { drag(canvas(), middle, middle + QPointF(5000, 0)); },
         {window.from, Instant{window.from.seconds + span}}},
        {"dragged far to the left", [&] { drag(canvas(), middle, middle - QPointF(5000, 0)); },
         {Instant{window.to.seconds - span}, window.to}},
        {"the left arrow key held", [&] { for (int i = 0; i < 40; ++i) key(Qt::Key_Left); },
         {window.from, Instant{window.from.seconds + span}}},
        {"the right arrow key held", [&] { for (int i = 0; i < 40; ++i) key(Qt::Key_Right); },
         {Instant{window.to.seconds - span}, window.to}},
        {"zoomed out far", [&] { for (int i = 0; i < 20; ++i) wheel(middle, -120); }, window},
        {"the minus key held", [&] { for (int i = 0; i < 20; ++i) key(Qt::Key_Minus); }, window},
    };
    for (const auto& row : rows) {
        canvas().showTime({Instant{window.from.seconds + 10000}, Instant{window.from.seconds + 10000 + span}});
        row.move();
        EXPECT_EQ(canvas().visibleTime(), row.expected) << row.name;
    }
}

TEST_F(ExplorerTest, HomeOrADoubleClickShowsTheChartAsDrawn)
{
    const TimeRange window{at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0)};
    open(drawn(ChartKind::Flashes, someFlashes(), window.from, window.to, "chart.png"));
    const double fullTop = *canvas().distanceTop();
    EXPECT_DOUBLE_EQ(fullTop, 20.1 + 5);  // the largest slot-1 distance and 5 km

    const QPointF middle = timePoint(Instant{(window.from.seconds + window.to.seconds) / 2});
    const struct {
        const char* name;
        std::function<void()> restore;
    } rows[] = {
        {"Home", [&] { key(Qt::Key_Home); }},
        {"double-click on the plot", [&] { QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, middle.toPoint()); }},
    };
    for (const auto& row : rows) {
        wheel(middle, 360);
        wheel(middle, 240, Qt::ControlModifier);
        key(Qt::Key_Plus);
        ASSERT_NE(canvas().visibleTime(), window) << row.name;
        ASSERT_NE(*canvas().distanceTop(), fullTop) << row.name;
        row.restore();
        EXPECT_EQ(canvas().visibleTime(), window) << row.name;
        EXPECT_EQ(*canvas().distanceTop(), fullTop) << row.name;
    }
}

TEST_F(ExplorerTest, CtrlWheelZoomsTheDistanceAxisFromZero)
{
    const TimeRange window{at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0)};
    open(drawn(ChartKind::Flashes, someFlashes(), window.from, window.to, "chart.png", {40.0, true}));
    const QPointF middle = timePoint(Instant{(window.from.seconds + window.to.seconds) / 2});

    wheel(middle, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(*canvas().distanceTop(), 32);
    EXPECT_EQ(canvas().chart().distanceAxis()->range().lower, 0);
    EXPECT_EQ(canvas().visibleTime(), window);  // the time axis stays
    wheel(middle, 240, Qt::ControlModifier);
    EXPECT_NEAR(*canvas().distanceTop(), 40 * std::pow(0.8, 3), 1e-9);
    for (int i = 0; i < 5; ++i)
        wheel(middle, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(*canvas().distanceTop(), 40);  // the action's fixed range is the widest
    for (int i = 0; i < 40; ++i)
        key(Qt::Key_Up);
    EXPECT_DOUBLE_EQ(*canvas().distanceTop(), 0.4);  // a hundredth of it the narrowest

    // The warnings chart has no distance axis: Ctrl+wheel changes nothing.
    open(drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "chart.png"));
    wheel(timePoint(at(2014, 3, 6, 0, 0)), 120, Qt::ControlModifier);
    EXPECT_EQ(canvas().visibleTime(), (TimeRange{fourDaysFrom, fourDaysTo}));
    EXPECT_FALSE(canvas().distanceTop().has_value());
}

TEST_F(ExplorerTest, ThePointerOnAMarkTellsItsReading)
{
    struct Row {
        const char* name;
        int panel;
        Instant t;
        double y;
        QPointF offset;  // of the pointer from the mark, in screen pixels
        std::optional<QString> text;
    };
    const Instant stormPeak = at(2014, 3, 6, 15, 46, 20);
    const Instant twoMarks = at(2014, 3, 6, 18, 0, 0);
    const QString alert = QStringLiteral("06/03/2014 15:46:20\nLevel: Alert\nFlag: 8");
    const Row warnings[] = {
        {"level mark", 0, stormPeak, 3, {0, 0}, alert},
        {"flag mark", 1, stormPeak, 8, {0, 0}, alert},
        {"three pixels off the mark", 0, stormPeak, 3, {3, -3}, alert},
        {"the later of two marks in one place", 1, twoMarks, 4, {0, 0},
         QStringLiteral("06/03/2014 18:00:00\nLevel: Warning\nFlag: 4")},
        {"the later of two marks in one place, level", 0, twoMarks, 2, {0, 0},
         QStringLiteral("06/03/2014 18:00:00\nLevel: Warning\nFlag: 12")},
        {"a flag beyond the panel's top is hidden", 1, at(2014, 3, 7, 2, 0, 0), 34, {0, 0}, std::nullopt},
        {"a reading of level 0 and flag 0 has no mark", 0, at(2014, 3, 7, 12, 0, 0), 1, {0, 0}, std::nullopt},
        {"far from every mark", 0, at(2014, 3, 5, 3, 0, 0), 2, {0, 0}, std::nullopt},
    };
    open(drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "chart.png"));
    for (const Row& row : warnings)
        EXPECT_EQ(tooltipAt(markPoint(row.panel, double(row.t.seconds), row.y) + row.offset), row.text) << row.name;

    const Row flashes[] = {
        {"slot 1", 0, stormPeak, 5, {0, 0},
         QStringLiteral("06/03/2014 15:46:20\nDistance: 5.0 km\nSlot: 1\nDirection: 90")},
        {"slot 2 of the same reading", 0, stormPeak, 12.35, {0, 0},
         QStringLiteral("06/03/2014 15:46:20\nDistance: 12.35 km\nSlot: 2\nDirection: 270")},
        {"slot 4", 0, at(2014, 3, 6, 16, 10, 0), 30.4, {0, 0},
         QStringLiteral("06/03/2014 16:10:00\nDistance: 30.4 km\nSlot: 4\nDirection: 355")},
        {"no flash at that distance", 0, stormPeak, 25, {0, 0}, std::nullopt},
    };
    open(drawn(ChartKind::Flashes, someFlashes(), at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0), "chart.png",
               {40.0, true}));
    for (const Row& row : flashes)
        EXPECT_EQ(tooltipAt(markPoint(row.panel, double(row.t.seconds), row.y) + row.offset), row.text) << row.name;

    // Zoomed in, the marks move with the axis and still tell their reading.
    const QPointF peak = timePoint(stormPeak);
    for (int notch = 0; notch < 10; ++notch)
        wheel(peak, 120);
    EXPECT_EQ(tooltipAt(markPoint(0, double(stormPeak.seconds), 12.35)), flashes[1].text);
}

// Where the tick marks below the plot area's lower frame line stand in
// `page`, and where the frame's sides stand: the lowest dark row longer than
// half the page is the frame's bottom (with the distance axis's tick at 0
// sticking out on the left), the sides rise from it, the ticks hang from it.
struct Frame {
    int left = 0;
    int right = 0;
    QVector<double> ticks;
};

Frame ticksOf(const QImage& page)
{
    auto dark = [&page](int x, int y) { return qGray(page.pixel(x, y)) < 100; };
    Frame frame;
    int bottom = -1;
    for (int y = page.height() - 1; y >= 0 && bottom < 0; --y) {
        int run = 0, best = 0, end = 0;
        for (int x = 0; x < page.width(); ++x) {
            run = dark(x, y) ? run + 1 : 0;
            if (run > best)
                best = run, end = x;
        }
        if (best > page.width() / 2) {
            bottom = y;
            frame.right = end;
            frame.left = end - best + 1;
        }
    }
    if (bottom < 10)
        return frame;
    auto side = [&](int x) { return dark(x, bottom - 3) && dark(x, bottom - 9); };
    while (frame.left < frame.right && !side(frame.left))
        ++frame.left;
    while (frame.right > frame.left && !side(frame.right))
        --frame.right;
    const int tickRow = bottom + 3;
    for (int x = frame.left; x <= frame.right; ++x) {
        if (!dark(x, tickRow))
            continue;
        int last = x;
        while (last + 1 <= frame.right && dark(last + 1, tickRow))
            ++last;
        frame.ticks.append((x + last) / 2.0);
        x = last;
    }
    return frame;
}

TEST_F(ExplorerTest, ASavedViewIsWhatIsVisible)
{
    const TimeRange window{at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0)};
    open(drawn(ChartKind::Flashes, someFlashes(), window.from, window.to, "chart.png"));
    const QPointF peak = timePoint(at(2014, 3, 6, 15, 46, 20));
    for (int notch = 0; notch < 16; ++notch)
        wheel(peak, 120);
    const TimeRange view = canvas().visibleTime();
    ASSERT_EQ(bandOf(view).number, 7);
    canvas().repaint();
    const QImage screen = canvas().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect box = PlotChart::fileBox(canvas().chart().render());

    for (const char* format : {"png", "jpeg", "tiff", "pdf"}) {
        const QString path = dir_.filePath(QStringLiteral("view.") + QLatin1String(format));
        explorer_->setSavePathChooser([&path](QWidget*, const QString&) { return path; });
        key(Qt::Key_S, Qt::ControlModifier);
        EXPECT_EQ(explorer_->findChild<QLabel*>("message")->text(), QStringLiteral("Saved ") + path) << format;
        if (QLatin1String(format) == QLatin1String("pdf")) {
            // A vector page of the same trimmed size: 72 points for 100 pixels.
            QProcess pdfinfo;
            pdfinfo.start(QStringLiteral("pdfinfo"), {path});
            ASSERT_TRUE(pdfinfo.waitForFinished());
            const QString info = QString::fromUtf8(pdfinfo.readAllStandardOutput());
            const QRegularExpressionMatch size =
                QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(info);
            ASSERT_TRUE(size.hasMatch()) << info.toStdString();
            // pdfinfo rounds to the point.
            EXPECT_NEAR(size.captured(1).toDouble(), box.width() * 0.72, 0.5);
            EXPECT_NEAR(size.captured(2).toDouble(), box.height() * 0.72, 0.5);
            continue;
        }
        QImageReader reader(path);
        const QImage saved = reader.read().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(saved.isNull()) << format << ": " << reader.errorString().toStdString();
        EXPECT_EQ(saved.size(), box.size()) << format;
        EXPECT_EQ(saved.dotsPerMeterX(), 3937) << format;  // 100 dots per inch
        if (QLatin1String(format) != QLatin1String("png"))
            continue;

        // Pixel for pixel what the explorer shows at that place.
        const QPoint onScreen = canvas().widgetPoint(box.topLeft()).toPoint();
        int differing = 0;
        for (int y = 0; y < saved.height(); ++y)
            for (int x = 0; x < saved.width(); ++x)
                differing += saved.pixel(x, y) != screen.pixel(onScreen + QPoint(x, y)) ? 1 : 0;
        EXPECT_EQ(differing, 0);

        // Its ticks are those of the visible range's band: every 5 minutes.
        const Frame frame = ticksOf(saved);
        const QVector<double> times = expectedTicks(view, 300);
        ASSERT_EQ(frame.ticks.size(), times.size());
        for (qsizetype i = 0; i < times.size(); ++i) {
            const double x = frame.left + (times[i] - double(view.from.seconds)) / double(view.seconds())
                                              * (frame.right - frame.left);
            EXPECT_NEAR(frame.ticks[i], x, 1.5) << "tick " << i;
        }
    }
}

TEST_F(ExplorerTest, SaveViewProposesANameFromTheVisibleStart)
{
    open(drawn(ChartKind::Flashes, someFlashes(), at(2014, 3, 4, 0, 0), at(2014, 3, 7, 0, 0),
               "KEP5XX_csv_flashes_with_time_04-03-2014.jpeg"));
    canvas().showTime({at(2014, 3, 6, 15, 7, 30), at(2014, 3, 6, 18, 0, 0)});
    QString proposed;
    explorer_->setSavePathChooser([&proposed](QWidget*, const QString& offered) {
        proposed = offered;
        return QString();  // cancelled: nothing is written
    });

    QTest::mouseClick(explorer_->findChild<QPushButton*>("saveView"), Qt::LeftButton);

    EXPECT_EQ(proposed, dir_.filePath("KEP5XX_csv_flashes_with_time_06-03-2014_150730.jpeg"));
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(explorer_->findChild<QLabel*>("message")->text(), QString());
}

TEST_F(ExplorerTest, AViewThatCannotBeWrittenSaysWhy)
{
    open(drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "chart.png"));
    const QString path = dir_.filePath(QStringLiteral("no such folder/view.png"));
    explorer_->setSavePathChooser([&path](QWidget*, const QString&) { return path; });
    key(Qt::Key_S, Qt::ControlModifier);
    const QString message = explorer_->findChild<QLabel*>("message")->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write the chart file \"") + path + QLatin1Char('"'))) << message.toStdString();
}

// Stands in for the desktop: remembers what it was asked to open.
class Desktop : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

TEST_F(ExplorerTest, OpenButtonsHandTheChartAndItsFolderToTheDesktop)
{
    Desktop desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "open");
    open(drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "KEP5XX_warning_flags_04-03-2014.pdf"));

    QTest::mouseClick(explorer_->findChild<QPushButton*>("openChart"), Qt::LeftButton);
    QTest::mouseClick(explorer_->findChild<QPushButton*>("openFolder"), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(dir_.filePath("KEP5XX_warning_flags_04-03-2014.pdf")),
                                           QUrl::fromLocalFile(QDir(dir_.path()).absolutePath())}));
}

TEST_F(ExplorerTest, TitledWithTheFileNameAndLettingGoOfItsReadingsWhenClosed)
{
    DrawnChart chart =
        drawn(ChartKind::Warnings, someWarnings(), fourDaysFrom, fourDaysTo, "KEP5XX_warning_flags_04-03-2014.png");
    const std::weak_ptr<const ArchiveSeries> readings = chart.series;
    open(chart);
    chart = {};
    EXPECT_EQ(explorer_->windowTitle(), QStringLiteral("KEP5XX_warning_flags_04-03-2014.png"));
    EXPECT_FALSE(readings.expired());

    explorer_->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    EXPECT_TRUE(explorer_.isNull());
    EXPECT_TRUE(readings.expired());
}

} // namespace
} // namespace kep::test

#include "chart_explorer_test.moc"
