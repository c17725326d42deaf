// SPDX-License-Identifier: GPL-3.0-or-later
// The viewer's three views driven as a user does: wheel, drag, keys, the
// pointer resting on a mark. The expected ranges, ticks and labels are
// worked out here from the rules as stated, with Qt's own UTC date
// formatting, not with the viewer's or the charts' code.

#include "viewer_fixture.h"

#include "archive/failure.h"
#include "charts/plot_chart.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QTest>
#include <QTimeZone>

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

double middleOf(TimeRange range)
{
    return (double(range.from.seconds) + double(range.to.seconds)) / 2;
}

class ViewsTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        start();
        show();
    }
};

TEST_F(ViewsTest, AWheelStepZoomsAroundThePointerAndEveryViewFollows)
{
    ChartView& flashes = view(ChartKind::Flashes);
    const Instant pointed = at(2014, 3, 4, 23, 0);
    const QPointF pointer = timePoint(flashes, pointed);

    wheel(flashes, pointer, 120);

    // A fifth of the range goes, shared out on both sides so that the
    // pointed time keeps its place.
    const TimeRange w = nightWindow;
    const std::int64_t from = std::llround(pointed.seconds - (pointed.seconds - w.from.seconds) * 0.8);
    const std::int64_t span = std::llround(w.seconds() * 0.8);
    const TimeRange zoomed{Instant{from}, Instant{from + span}};
    EXPECT_EQ(viewer_->range().shown(), zoomed);
    EXPECT_NEAR(timePoint(flashes, pointed).x(), pointer.x(), 1.0);
    // The other views follow: the warnings' time axis, the map's colour bar and title.
    for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes, ChartKind::FlashMap}) {
        view(kind).renderIfStale();
        const QCPRange axis = view(kind).chart()->timeAxis().range();
        EXPECT_EQ(axis.lower, double(zoomed.from.seconds));
        EXPECT_EQ(axis.upper, double(zoomed.to.seconds));
    }
    // A step back out shows the window again; a step further changes nothing.
    wheel(flashes, pointer, -120);
    EXPECT_EQ(viewer_->range().shown(), w);
    wheel(view(ChartKind::Warnings), timePoint(view(ChartKind::Warnings), pointed), -120);
    EXPECT_EQ(viewer_->range().shown(), w);
}

// The map shows the flashes of the visible range only: zoomed to an hour, that hour's.
TEST_F(ViewsTest, TheMapFollowsTheVisibleRange)
{
    const auto mapTitle = [this] {
        view(ChartKind::FlashMap).renderIfStale();
        auto* title = qobject_cast<QCPTextElement*>(view(ChartKind::FlashMap).chart()->plot().plotLayout()->element(0, 0));
        return title ? title->text() : QString();
    };
    EXPECT_EQ(mapTitle(), QStringLiteral("KEP-5XX flash map\n04/03/2014 20:00 to 05/03/2014 04:00, 7 flashes"));
    const struct {
        TimeRange range;
        const char* title;
    } rows[] = {
        {{at(2014, 3, 4, 23, 0), at(2014, 3, 5, 0, 0)}, "04/03/2014 23:00 to 05/03/2014 00:00, 2 flashes"},
        {{at(2014, 3, 5, 0, 0), at(2014, 3, 5, 0, 10)}, "05/03/2014 00:00 to 05/03/2014 00:10, 1 flash"},
        {{at(2014, 3, 5, 2, 0), at(2014, 3, 5, 4, 0)}, "05/03/2014 02:00 to 05/03/2014 04:00, 0 flashes"},
    };
    for (const auto& row : rows) {
        viewer_->range().show(row.range);
        EXPECT_EQ(mapTitle(), QStringLiteral("KEP-5XX flash map\n") + QLatin1String(row.title));
        const QCPRange bar = view(ChartKind::FlashMap).chart()->timeAxis().range();
        EXPECT_EQ(bar.lower, double(row.range.from.seconds)) << row.title;
        EXPECT_EQ(bar.upper, double(row.range.to.seconds)) << row.title;
    }
    // Its wheel zooms the time shown, around the middle.
    viewer_->range().showAll();
    wheel(view(ChartKind::FlashMap), QPointF(50, 50), 120);
    const TimeRange zoomed = viewer_->range().shown();
    EXPECT_EQ(zoomed.seconds(), std::llround(nightWindow.seconds() * 0.8));
    EXPECT_NEAR(middleOf(zoomed), middleOf(nightWindow), 1);
}

struct BandCase {
    const char* name;
    TimeRange range;
    int band;
    friend void PrintTo(const BandCase& c, std::ostream* out) { *out << c.name; }
};

const BandCase bandCases[] = {
    {"the night, 8 hours across midnight", {at(2014, 3, 4, 20, 0), at(2014, 3, 5, 4, 0)}, 6},
    {"under 3 hours across midnight", {at(2014, 3, 4, 22, 50), at(2014, 3, 5, 1, 40)}, 7},
    {"20 minutes across midnight", {at(2014, 3, 4, 23, 50), at(2014, 3, 5, 0, 10)}, 8},
    {"4 minutes across midnight", {at(2014, 3, 4, 23, 58), at(2014, 3, 5, 0, 2)}, 9},
    {"an hour before midnight", {at(2014, 3, 4, 22, 0), at(2014, 3, 4, 23, 0)}, 7},
    {"ending at midnight", {at(2014, 3, 4, 21, 0), at(2014, 3, 5, 0, 0)}, 7},
};

class BandTest : public ViewsTest, public ::testing::WithParamInterface<BandCase> {};

// On every time axis: the band's ticks, upright labels as many as fit, the
// day under the time of each day's first label, and a title naming the
// range's first and last day when they differ.
TEST_P(BandTest, TheTimeAxesFollowTheVisibleRangeWithTheDayAtMidnight)
{
    const BandCase& c = GetParam();
    viewer_->range().show(c.range);
    const TimeRange shown = viewer_->range().shown();
    ASSERT_EQ(shown, c.range);
    const Band& band = bandOf(shown);
    EXPECT_EQ(band.number, c.band);
    const QVector<double> ticks = expectedTicks(shown, band.spacing);
    const std::int64_t lastDay = (c.range.to.seconds - 1) / 86400;
    const QString title = QStringLiteral("Time from ") + utc(shown.from.seconds, band.title)
                          + (lastDay != c.range.from.seconds / 86400
                                 ? QStringLiteral(" to ") + utc(lastDay * 86400, "dd/MM/yyyy")
                                 : QString());
    for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes}) {
        ChartView& timeView = view(kind);
        timeView.renderIfStale();
        const QCPAxis& time = timeView.chart()->timeAxis();
        EXPECT_EQ(time.tickVector(), ticks) << int(kind);
        EXPECT_EQ(time.tickLabelRotation(), 0) << int(kind);
        EXPECT_EQ(time.label(), title) << int(kind);
        // Labels at every stride-th tick, a stride that divides a day; the
        // first label of each day carries the day under the time.
        const QVector<QString> labels = time.tickVectorLabels();
        ASSERT_EQ(labels.size(), ticks.size());
        std::optional<std::int64_t> lastLabelledDay;
        int labelled = 0;
        for (qsizetype i = 0; i < ticks.size(); ++i) {
            const auto t = std::int64_t(ticks[i]);
            if (labels[i].isEmpty())
                continue;
            ++labelled;
            const std::int64_t day = t / 86400;
            QString expected = utc(t, band.labels);
            if (lastLabelledDay != day)
                expected += u'\n' + utc(t, "dd/MM");
            lastLabelledDay = day;
            EXPECT_EQ(labels[i], expected) << int(kind) << " tick " << i;
        }
        EXPECT_GE(labelled, 2) << int(kind);
        // Labelled ticks lie a whole stride apart, and midnight is one of them.
        std::vector<std::int64_t> labelledTimes;
        for (qsizetype i = 0; i < ticks.size(); ++i)
            if (!labels[i].isEmpty())
                labelledTimes.push_back(std::int64_t(ticks[i]));
        const std::int64_t step = labelledTimes[1] - labelledTimes[0];
        EXPECT_EQ(86400 % step, 0) << int(kind);
        for (const std::int64_t t : labelledTimes)
            EXPECT_EQ(t % step, 0) << int(kind);
        const std::int64_t midnight = at(2014, 3, 5, 0, 0).seconds;
        if (ticks.contains(double(midnight))) {
            EXPECT_EQ(labels[ticks.indexOf(double(midnight))], utc(midnight, band.labels) + QStringLiteral("\n05/03"))
                << int(kind);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Viewer, BandTest, ::testing::ValuesIn(bandCases), [](const auto& info) {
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

TEST_F(ViewsTest, ZoomingOutAndPanningStopAtTheWindow)
{
    const TimeRange window = nightWindow;
    ChartView& flashes = view(ChartKind::Flashes);
    const QPointF middle = timePoint(flashes, Instant{std::llround(middleOf(window))});
    for (int notch = 0; notch < 5; ++notch)
        wheel(flashes, middle, 120);
    const std::int64_t span = viewer_->range().shown().seconds();
    ASSERT_LT(span, window.seconds() / 2);

    // Dragging by half the plot's width moves by half the visible range.
    const TimeRange before = viewer_->range().shown();
    const double halfPlot = flashes.chart()->plotArea().width() * flashes.fit().scale / 2.0;
    drag(flashes, middle, middle + QPointF(halfPlot, 0));
    EXPECT_NEAR(double(viewer_->range().shown().from.seconds), double(before.from.seconds - span / 2), span / 200.0);

    ChartView& warnings = view(ChartKind::Warnings);
    const struct {
        const char* name;
        std::function<void()> move;
        TimeRange expected;
    } rows[] = {
        {"dragged far to the right", [&] { drag(flashes, middle, middle + QPointF(5000, 0)); },
         {window.from, Instant{window.from.seconds + span}}},
        {"dragged far to the left", [&] { drag(flashes, middle, middle - QPointF(5000, 0)); },
         {Instant{window.to.seconds - span}, window.to}},
        {"the left arrow key held on the warnings", [&] { for (int i = 0; i < 40; ++i) key(&warnings, Qt::Key_Left); },
         {window.from, Instant{window.from.seconds + span}}},
        {"the right arrow key held on the flashes", [&] { for (int i = 0; i < 40; ++i) key(&flashes, Qt::Key_Right); },
         {Instant{window.to.seconds - span}, window.to}},
        {"zoomed out far", [&] { for (int i = 0; i < 20; ++i) wheel(flashes, middle, -120); }, window},
        {"the minus key held on the map",
         [&] { for (int i = 0; i < 20; ++i) key(&view(ChartKind::FlashMap), Qt::Key_Minus); }, window},
    };
    for (const auto& row : rows) {
        viewer_->range().show({Instant{window.from.seconds + 3000}, Instant{window.from.seconds + 3000 + span}});
        row.move();
        EXPECT_EQ(viewer_->range().shown(), row.expected) << row.name;
    }
}

TEST_F(ViewsTest, HomeOrADoubleClickShowsTheWholeWindow)
{
    ChartView& flashes = view(ChartKind::Flashes);
    const double fullTop = *flashes.distanceTop();
    EXPECT_DOUBLE_EQ(fullTop, 45 + 5);  // the largest slot-1 distance and 5 km

    const QPointF middle = timePoint(flashes, Instant{std::llround(middleOf(nightWindow))});
    const struct {
        const char* name;
        std::function<void()> restore;
    } rows[] = {
        {"Home", [&] { key(&flashes, Qt::Key_Home); }},
        {"double-click on the plot", [&] { QTest::mouseDClick(&flashes, Qt::LeftButton, {}, middle.toPoint()); }},
    };
    for (const auto& row : rows) {
        wheel(flashes, middle, 360);
        wheel(flashes, middle, 240, Qt::ControlModifier);
        key(&flashes, Qt::Key_Plus);
        ASSERT_NE(viewer_->range().shown(), nightWindow) << row.name;
        ASSERT_NE(*flashes.distanceTop(), fullTop) << row.name;
        row.restore();
        EXPECT_EQ(viewer_->range().shown(), nightWindow) << row.name;
        EXPECT_EQ(*flashes.distanceTop(), fullTop) << row.name;
    }
}

TEST_F(ViewsTest, CtrlWheelZoomsTheDistanceAxisFromZero)
{
    ChartView& flashes = view(ChartKind::Flashes);
    const QPointF middle = timePoint(flashes, Instant{std::llround(middleOf(nightWindow))});
    wheel(flashes, middle, 120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(*flashes.distanceTop(), 50 * 0.8);
    flashes.renderIfStale();
    EXPECT_EQ(flashes.chart()->distanceAxis()->range().lower, 0);
    EXPECT_EQ(viewer_->range().shown(), nightWindow);  // the time axis stays
    for (int i = 0; i < 5; ++i)
        wheel(flashes, middle, -120, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(*flashes.distanceTop(), 50);
    for (int i = 0; i < 40; ++i)
        key(&flashes, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(*flashes.distanceTop(), 0.5);  // a hundredth of it the narrowest

    // The warnings have no distance axis: Ctrl+wheel changes nothing there.
    ChartView& warnings = view(ChartKind::Warnings);
    wheel(warnings, timePoint(warnings, at(2014, 3, 4, 23, 0)), 120, Qt::ControlModifier);
    EXPECT_EQ(viewer_->range().shown(), nightWindow);
    EXPECT_FALSE(warnings.distanceTop().has_value());
}

TEST_F(ViewsTest, ThePointerTellsTheReadingsUnderIt)
{
    ChartView& warnings = view(ChartKind::Warnings);
    ChartView& flashes = view(ChartKind::Flashes);
    const auto markPoint = [](ChartView& v, int panel, Instant t, double y) {
        v.renderIfStale();
        const QCPAxisRect* rect = v.chart()->plot().axisRects().at(panel);
        return v.fit().windowPoint(QPointF(rect->axis(QCPAxis::atBottom)->coordToPixel(double(t.seconds)),
                                           rect->axis(QCPAxis::atLeft)->coordToPixel(y)));
    };
    const Instant alertTime = at(2014, 3, 4, 23, 40);
    EXPECT_EQ(tooltipAt(warnings, markPoint(warnings, 0, alertTime, 3)),
              QStringLiteral("04/03/2014 23:40:00\nLevel: Alert\nFlag: 0"));
    EXPECT_EQ(tooltipAt(flashes, markPoint(flashes, 0, alertTime, 6) + QPointF(2, -2)),
              QStringLiteral("04/03/2014 23:40:00\nDistance: 6.0 km\nSlot: 1\nDirection: 320"));
    // Off every mark: the view's keys.
    EXPECT_EQ(tooltipAt(flashes, markPoint(flashes, 0, alertTime, 30)), flashes.toolTip());
    EXPECT_TRUE(flashes.toolTip().contains(QStringLiteral("Ctrl+wheel")));

    // Resting on a time view: a crosshair at that time on both, and the readings there under the views.
    QTest::mouseMove(&flashes, timePoint(flashes, alertTime).toPoint());
    ASSERT_TRUE(viewer_->range().pointer().has_value());
    EXPECT_NEAR(double(viewer_->range().pointer()->seconds), double(alertTime.seconds), 120);
    const QString readout = viewer_->readout();
    EXPECT_TRUE(readout.contains(QStringLiteral("level Alert, flag 0"))) << readout.toStdString();
    EXPECT_TRUE(readout.contains(QStringLiteral("1 flash, closest 6.0 km bearing 320 at 23:40:00")))
        << readout.toStdString();
    // In the gap after the last reading of the 5th: no reading.
    viewer_->range().setPointer(at(2014, 3, 5, 3, 0));
    EXPECT_TRUE(viewer_->readout().contains(QStringLiteral("no reading"))) << viewer_->readout().toStdString();
    QTest::mouseMove(viewer_->findChild<QLabel*>("message"));
    QApplication::processEvents();
}

// Each view is drawn at its own size and pixel ratio, fresh after a resize;
// the charts fill it, with no empty band beneath or above.
TEST_F(ViewsTest, TheViewsAreDrawnAtTheirSizeWithoutEmptyBands)
{
    for (const QSize size : {QSize(1400, 950), QSize(1000, 700), QSize(1900, 1150)}) {
        viewer_->resize(size);
        QApplication::processEvents();
        for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes, ChartKind::FlashMap}) {
            ChartView& v = view(kind);
            const QImage shot = v.grab().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shot.size(), (QSizeF(v.size()) * v.devicePixelRatioF()).toSize()) << int(kind);
            QRect ink;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    if (qGray(shot.pixel(x, y)) < 200)
                        ink |= QRect(x, y, 1, 1);
            const bool fillsHeight = ink.top() < 30 && ink.bottom() > shot.height() - 30;
            const bool fillsWidth = ink.left() < 30 && ink.right() > shot.width() - 30;
            if (kind == ChartKind::FlashMap) {
                // The map keeps its shape: it fills the view's width or its height.
                EXPECT_TRUE(fillsHeight || fillsWidth) << "map at " << size.width() << ": ink " << ink.left() << ","
                                                       << ink.top() << " to " << ink.right() << "," << ink.bottom();
            } else {
                // Ink within a few lines of both edges: the axis title at the bottom, the title at the top.
                EXPECT_TRUE(fillsHeight) << int(kind) << " at " << size.width();
                // The plot area grows with the view.
                v.renderIfStale();
                EXPECT_GT(v.chart()->plotArea().width(), v.width() - 160) << int(kind);
            }
        }
        // The two time views' plot areas line up for the crosshair.
        EXPECT_EQ(view(ChartKind::Warnings).chart()->plotArea().left(), view(ChartKind::Flashes).chart()->plotArea().left());
        EXPECT_EQ(view(ChartKind::Warnings).chart()->plotArea().right(), view(ChartKind::Flashes).chart()->plotArea().right());
    }
}

// Stop episodes are shaded on both time views, from their start to their all-clear.
TEST_F(ViewsTest, StopsAreShadedOnTheTimeViews)
{
    ChartView& flashes = view(ChartKind::Flashes);
    flashes.repaint();
    const QImage shot = flashes.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto colourAt = [&](Instant t) {
        // High in the plot area, far above every flash of the night.
        const QRect area = flashes.chart()->plotArea();
        const QPointF top = flashes.fit().windowPoint(QPointF(area.center().x(), area.top() + 6));
        return shot.pixelColor(QPoint(int(*flashes.xOfTime(t)) + 3, int(top.y())) * flashes.devicePixelRatioF());
    };
    // The stop from 22:30 (8 km) to 00:35, the all-clear 30 minutes after 00:05.
    for (const Instant inside : {at(2014, 3, 4, 22, 40), at(2014, 3, 5, 0, 30)}) {
        const QColor c = colourAt(inside);
        EXPECT_GT(c.red(), c.blue() + 10) << formatInstant(inside, "%H:%M").toStdString();
    }
    for (const Instant outside : {at(2014, 3, 4, 22, 10), at(2014, 3, 5, 1, 10)}) {
        const QColor c = colourAt(outside);
        EXPECT_NEAR(c.red(), c.blue(), 8) << formatInstant(outside, "%H:%M").toStdString();
    }
}

// A chart whose layout throws from its `fitsBeforeFailing`-th fit on: laid
// out on the window's thread, or drawn with the others, on a thread of its own.
class UndrawableChart : public PlotChart {
public:
    explicit UndrawableChart(int fitsBeforeFailing) : PlotChart(QSize(480, 440)), fitsLeft_(fitsBeforeFailing) {}

    QCPAxis& timeAxis() override { return *plot().xAxis; }
    std::optional<MarkHit> markNear(QPointF, double) const override { return std::nullopt; }
    ScreenFit screenFit(QSize size) const override
    {
        if (fitsLeft_-- <= 0)
            throw Failure("the chart cannot be laid out");
        return PlotChart::screenFit(size);
    }

protected:
    void applyTime(Instant, Instant) override {}

private:
    mutable int fitsLeft_;
};

// A chart that cannot be drawn, whether its layout or its drawing fails:
// its view shows why, the message line tells which, the other views are
// drawn as ever, and no exception leaves the paint. The next chart is drawn.
TEST_F(ViewsTest, AChartThatCannotBeDrawnLeavesANoticeAndAMessage)
{
    const auto inkIn = [](QWidget& view) {
        const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                dark += qGray(shot.pixel(x, y)) < 200 ? 1 : 0;
        return dark;
    };
    ChartView& map = view(ChartKind::FlashMap);
    const int drawnInk = inkIn(map);
    for (const int fits : {0, 1}) {
        SCOPED_TRACE(fits == 0 ? "its layout" : "its drawing");
        map.setChart(std::make_unique<UndrawableChart>(fits), viewer_->readings());
        viewer_->range().show({at(2014, 3, 4, 22, 0), at(2014, 3, 5, 1, 0)});
        const int noticeInk = inkIn(map);
        EXPECT_EQ(viewer_->message(), QStringLiteral("Storm map could not be drawn: the chart cannot be laid out"));
        // The notice's line of text, far less ink than the map.
        EXPECT_GT(noticeInk, 0);
        EXPECT_LT(noticeInk, drawnInk / 4);
        for (const ChartKind kind : {ChartKind::Warnings, ChartKind::Flashes})
            EXPECT_GT(inkIn(view(kind)), drawnInk / 4) << int(kind);
        viewer_->range().showAll();
    }
    show();
    EXPECT_GT(inkIn(map), drawnInk / 2);
    EXPECT_TRUE(viewer_->message().startsWith(QStringLiteral("Showing "))) << viewer_->message().toStdString();
}

} // namespace
} // namespace kep::test
