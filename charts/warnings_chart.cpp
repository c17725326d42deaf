// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/warnings_chart.h"

#include "charts/chart_style.h"
#include "archive/failure.h"
#include "chart_marks/point_layer.h"
#include "mark_search.h"
#include "time_axis.h"
#include "time_keys.h"

#include <qcustomplot.h>


namespace kep {

namespace {

// `level` is both the value looked for in warning_indi and the height at which the mark is drawn.
struct LevelSeries {
    std::int64_t level;
    QColor face;
};

// In drawing order: alerts lie on top.
const LevelSeries levelSeries[] = {
    {1, QColor(0xE6, 0xE6, 0x00)},  // caution
    {2, QColor(0xFF, 0xA5, 0x00)},  // warning: orange
    {3, QColor(0xFF, 0x00, 0x00)},  // alert: red
};
const QColor flagColour(0x41, 0x69, 0xE1);  // royal blue

// Vertical room between the two panels, in page pixels.
constexpr int panelGap = 25;

MarkStyle warningMark(const QColor& face)
{
    return MarkStyle{face, std::nullopt, 0, points(5), 1.0};
}

double timeOf(Instant t)
{
    return static_cast<double>(t.seconds);
}

// Adds one layer per level, so that each has its own colour and the order of the table decides
// what covers what. The callbacks hold the series and spans by shared pointer, which keeps both
// alive as long as a layer can be drawn.
void addLevelSeries(QCPAxisRect& panel, const SharedSeries& series, const SharedTimeSpans& spans)
{
    for (const LevelSeries& kind : levelSeries) {
        new PointLayer(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft), warningMark(kind.face),
                       [series, spans, level = kind.level](const QCPRange& keys, PointSink& sink) {
                           // The spans narrow the work to readings near the visible keys; `end` is
                           // one past the last reading of a span.
                           for (const ReadingSpan& span : readingsWithin(*spans, keys)) {
                               for (std::size_t i = span.first; i < span.end; ++i) {
                                   // A reading whose level is not in the table, such as 0, matches
                                   // none of the layers and gets no mark.
                                   if (series->warning_indi[i] == level)
                                       sink.add(timeOf(series->datelist[i]), static_cast<double>(level));
                               }
                           }
                       });
    }
}

// One layer serves every flag, as the colour does not depend on the value. The flag itself is the
// height: a flag of 12 is marked at 12, and 0 means no mark.
void addFlagSeries(QCPAxisRect& panel, const SharedSeries& series, const SharedTimeSpans& spans)
{
    new PointLayer(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft), warningMark(flagColour),
                   [series, spans](const QCPRange& keys, PointSink& sink) {
                       for (const ReadingSpan& span : readingsWithin(*spans, keys)) {
                           for (std::size_t i = span.first; i < span.end; ++i) {
                               if (series->warning_flag[i] != 0)
                                   sink.add(timeOf(series->datelist[i]), static_cast<double>(series->warning_flag[i]));
                           }
                       }
                   });
}

// Levels 1 to 3 get 0.2 of room at either end, so marks on the outer levels are not cut at the
// panel's edge. The half steps are ticks with empty text. The names are dereferenced unchecked,
// which relies on warningLevelName knowing levels 1, 2 and 3.
void setLevelAxis(QCPAxis& axis)
{
    axis.setRange(0.8, 3.2);
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    ticker->setTicks({1.0, 1.5, 2.0, 2.5, 3.0},
                     {*warningLevelName(1), QString(), *warningLevelName(2), QString(), *warningLevelName(3)});
    axis.setTicker(ticker);
    axis.setLabel(QStringLiteral("Warning Level"));
}

// The flag axis from 0 to 32, a labelled tick every `step` flags.
void setFlagAxis(QCPAxis& axis, int step = 4)
{
    axis.setRange(0, 34);
    auto ticker = QSharedPointer<QCPAxisTickerText>::create();
    for (int flag = 0; flag <= 32; flag += step)
        ticker->addTick(flag, QString::number(flag));
    axis.setTicker(ticker);
    axis.setLabel(QStringLiteral("Warning Flag"));
}

// Gives both panels the same plot-area height. The lower panel's margin
// holds the time labels and title, so equal rows would squash its plot area:
// a first layout pass measures the margins, and the row stretch factors are
// set so that the rows differ exactly by them.
void equalizePanelHeights(QCustomPlot& plot, int upperRow, QCPAxisRect& upper, int lowerRow, QCPAxisRect& lower)
{
    QCPLayoutGrid& layout = *plot.plotLayout();
    layOutPlot(plot);
    const int upperMargins = upper.margins().top() + upper.margins().bottom();
    const int lowerMargins = lower.margins().top() + lower.margins().bottom();
    const int rows = upper.outerRect().height() + lower.outerRect().height();
    const double plotHeight = std::max(1.0, (rows - upperMargins - lowerMargins) / 2.0);
    layout.setRowStretchFactor(upperRow, plotHeight + upperMargins);
    layout.setRowStretchFactor(lowerRow, plotHeight + lowerMargins);
}

// The layers and markNear index both columns without a bounds check, so their lengths must be
// tested before a chart is built.
void requireWarningColumns(const ArchiveSeries& series)
{
    if (series.warning_indi.size() != series.size() || series.warning_flag.size() != series.size())
        throw Failure("The warnings chart needs the warning level and flag of every reading.");
}

// The two panels over one time axis. The series is shared with whoever
// else holds it: the chart reads it each time it is drawn.
class WarningsChart : public PlotChart {
public:
    WarningsChart(SharedSeries series, Instant t_start, Instant t_end);

    // The lower panel's axis leads; the upper one only copies it in applyTime, so a change made
    // here alone leaves the panels apart.
    QCPAxis& timeAxis() override { return *flags_->axis(QCPAxis::atBottom); }
    std::optional<MarkHit> markNear(QPointF pixel, double radius) const override;

protected:
    void applyTime(Instant from, Instant to) override;
    void beforeLayout(QSize size) override;
    std::vector<QCPAxisRect*> timePanels() override { return {levels_, flags_}; }

private:
    void equalizePanels();

    SharedSeries series_;
    // The plot's layout owns the panels; these pointers are only for reaching them.
    QCPAxisRect* levels_ = nullptr;
    QCPAxisRect* flags_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QSize equalizedAt_;  // the plot's size when the panels were last given one height
};

// Builds panels, layers and value axes first and applies the time window last, because applyTime
// needs both panels and the title to exist.
WarningsChart::WarningsChart(SharedSeries series, Instant t_start, Instant t_end)
    : PlotChart(chartPageSize), series_(std::move(series))
{
    QCustomPlot& chartPlot = plot();
    QCPLayoutGrid& layout = *chartPlot.plotLayout();

    // Removes the axis rect that QCustomPlot creates by default, which would otherwise occupy the
    // first cell.
    layout.clear();
    levels_ = new QCPAxisRect(&chartPlot);
    flags_ = new QCPAxisRect(&chartPlot);
    layout.addElement(0, 0, levels_);
    layout.addElement(1, 0, flags_);
    for (QCPAxisRect* panel : {levels_, flags_})
        stylePanel(*panel);
    levels_->setMinimumMargins(levels_->minimumMargins() + QMargins(0, 0, 0, panelGap));
    // The plot areas line up, whatever the widths of the y tick labels.
    auto* edges = new QCPMarginGroup(&chartPlot);
    levels_->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    flags_->setMarginGroup(QCP::msLeft | QCP::msRight, edges);

    // Looked up once and shared by all layers of both panels.
    const SharedTimeSpans spans = timeSpansOf(series_);
    addLevelSeries(*levels_, series_, spans);
    addFlagSeries(*flags_, series_, spans);
    setLevelAxis(*levels_->axis(QCPAxis::atLeft));
    setFlagAxis(*flags_->axis(QCPAxis::atLeft));

    // Added after the panels, which then stand in rows 1 and 2, as equalizePanels expects. The
    // text stays empty until applyTime knows the window.
    title_ = addChartTitle(chartPlot, QString(), *levels_);
    showTime(t_start, t_end);
}

void WarningsChart::applyTime(Instant from, Instant to)
{
    QCPAxis& time = timeAxis();
    if (screenLook())
        applyScreenDateAxis(time, chooseDateAxisBand(from, to), from, to);
    else
        applyDateAxisBand(time, chooseDateAxisBand(from, to), from, to, fileDayMarks());
    shareTimeAxis(*levels_->axis(QCPAxis::atBottom), time);
    title_->setText(warningsTitle(from, to));
    equalizePanels();
}

// Evening out runs layout passes of its own, so it is repeated only when the size has changed; a
// change of labels is handled in applyTime.
void WarningsChart::beforeLayout(QSize size)
{
    if (size != equalizedAt_)
        equalizePanels();
}

void WarningsChart::equalizePanels()
{
    // The time labels' height depends on the band; the title row is row 0.
    equalizePanelHeights(plot(), 1, *levels_, 2, *flags_);
    equalizedAt_ = plot().viewport().size();
    if (!screenLook())
        return;
    // On a screen the flag labels stand a line apart at least, as the panel's
    // height allows: every 4, 8, 16 or 32 flags.
    QCPAxis& axis = *flags_->axis(QCPAxis::atLeft);
    const double pixelsPerFlag = flags_->rect().height() / axis.range().size();
    const int line = QFontMetrics(axis.tickLabelFont()).height() + 2;
    int step = 4;
    while (step < 32 && step * pixelsPerFlag < line)
        step *= 2;
    setFlagAxis(axis, step);
}

// Must offer the same readings at the same coordinates as addLevelSeries and addFlagSeries draw,
// or a hit would not match a visible mark. The time test comes before the offer to spare readings
// too far away in time.
std::optional<MarkHit> WarningsChart::markNear(QPointF pixel, double radius) const
{
    const ArchiveSeries& series = *series_;
    NearestMark search(pixel, radius);
    // One range serves both panels: they share their time limits, and the margin group lines up
    // their left and right edges, so a pixel column means the same time in each.
    const QCPRange reach = search.timesInReach(*flags_->axis(QCPAxis::atBottom));
    auto inReach = [&](std::size_t i) { return reach.contains(static_cast<double>(series.datelist[i].seconds)); };
    // In drawing order: the level series one after the other, then the flags.
    for (const LevelSeries& kind : levelSeries) {
        for (std::size_t i = 0; i < series.size(); ++i) {
            if (series.warning_indi[i] == kind.level && inReach(i))
                search.offer(*levels_, timeOf(series.datelist[i]), static_cast<double>(kind.level), {i, 0});
        }
    }
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (series.warning_flag[i] != 0 && inReach(i))
            search.offer(*flags_, timeOf(series.datelist[i]), static_cast<double>(series.warning_flag[i]), {i, 0});
    }
    return search.nearest();
}

} // namespace

// Any level other than 1 to 3 has no name, and callers must handle the empty result.
std::optional<QString> warningLevelName(std::int64_t level)
{
    switch (level) {
    case 1: return QStringLiteral("Caution");
    case 2: return QStringLiteral("Warning");
    case 3: return QStringLiteral("Alert");
    default: return std::nullopt;
    }
}

// The line break splits the title in two. The pattern stops at minutes, so seconds of the window's
// ends do not show.
QString warningsTitle(Instant t_start, Instant t_end)
{
    const char* pattern = "%d/%m/%Y - %H:%M";
    return QStringLiteral("KEP-500 Warning levels and flags \n Between ") + formatInstant(t_start, pattern)
           + QStringLiteral(" and ") + formatInstant(t_end, pattern);
}

// `series` must not be null. Both requirements are checked before the series is moved into the
// chart, so a failure leaves no half-built chart.
std::unique_ptr<PlotChart> drawWarningsChart(SharedSeries series, Instant t_start, Instant t_end)
{
    requireWarningColumns(*series);
    requireChartFont();
    return std::make_unique<WarningsChart>(std::move(series), t_start, t_end);
}

} // namespace kep
