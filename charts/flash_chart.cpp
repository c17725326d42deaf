// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash_chart.h"

#include "charts/chart_style.h"
#include "charts/flash_axis.h"
#include "chart_marks/point_layer.h"
#include "even_label_ticker.h"
#include "mark_search.h"
#include "reference_lines.h"
#include "time_keys.h"
#include "time_axis.h"

#include <qcustomplot.h>

namespace kep {

namespace {

// Extra canvas below the page: the plot area's bottom is fixed at 0.2 of the
// page height, and long time labels with the axis title may reach below the
// page; the file is trimmed to whatever was drawn.
constexpr int canvasOverflow = 300;

const MarkStyle flashMark{QColor(0x8A, 0x2B, 0xE2), QColor(0x69, 0x69, 0x69), points(0.5), points(3), 0.65};

const QString linesLayer = QStringLiteral("lines");

void addFlashSeries(QCPAxisRect& panel, const SharedSeries& series)
{
    const SharedTimeSpans spans = timeSpansOf(series);
    for (const std::vector<double>* slot : flashSlots(*series)) {
        new PointLayer(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft), flashMark,
                       [series, spans, slot](const QCPRange& keys, PointSink& sink) {
                           for (const ReadingSpan& span : readingsWithin(*spans, keys)) {
                               for (std::size_t i = span.first; i < span.end; ++i) {
                                   if ((*slot)[i] != 0)
                                       sink.add(static_cast<double>(series->datelist[i].seconds),
                                             kmOfHundredths((*slot)[i]));
                               }
                           }
                       });
    }
}

// Across the whole plot width, above the points; the axis limits stay as they are.
void addReferenceLines(QCustomPlot& plot, QCPAxisRect& panel, Instant t_start, Instant t_end)
{
    addLayerAboveData(plot, linesLayer);
    for (const ReferenceLine& line : referenceLineTable) {
        auto* item = new QCPItemStraightLine(&plot);
        item->setLayer(linesLayer);
        item->setClipAxisRect(&panel);
        item->setPen(referenceLinePen(line));
        for (QCPItemPosition* end : {item->point1, item->point2})
            end->setAxes(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft));
        const double km = referenceLineKm(line);
        item->point1->setCoords(static_cast<double>(t_start.seconds), km);
        item->point2->setCoords(static_cast<double>(t_end.seconds), km);
    }
}

// One panel of flash distances against time. The series is shared with
// whoever else holds it: the chart reads it each time it is drawn.
class FlashChart : public PlotChart {
public:
    FlashChart(SharedSeries series, Instant t_start, Instant t_end, const FlashChartOptions& options);

    QCPAxis& timeAxis() override { return *panel_->axis(QCPAxis::atBottom); }
    QCPAxis* distanceAxis() override { return panel_->axis(QCPAxis::atLeft); }
    std::optional<MarkHit> markNear(QPointF pixel, double radius) const override;

protected:
    void applyTime(Instant from, Instant to) override;
    // On screen the plot area reaches down to the time labels.
    void screenLookStarted() override { panel_->setAutoMargins(QCP::msAll); }

private:
    SharedSeries series_;
    QCPAxisRect* panel_ = nullptr;
};

FlashChart::FlashChart(SharedSeries series, Instant t_start, Instant t_end, const FlashChartOptions& options)
    : PlotChart(chartPageSize + QSize(0, canvasOverflow)), series_(std::move(series)), panel_(plot().axisRect())
{
    QCustomPlot& chartPlot = plot();
    stylePanel(*panel_);
    // The plot area's bottom edge lies 0.2 of the page height above the page's bottom.
    panel_->setAutoMargins(QCP::msLeft | QCP::msTop | QCP::msRight);
    panel_->setMargins(QMargins(0, 0, 0, qRound(0.2 * chartPageSize.height()) + canvasOverflow));

    addFlashSeries(*panel_, series_);

    QCPAxis& distance = *distanceAxis();
    distance.setRange(0, distanceAxisTop(*series_, options.fixedTop));
    distance.setTicker(QSharedPointer<EvenLabelTicker>::create());
    distance.ticker()->setTickCount(8);
    distance.setLabel(QStringLiteral("Distance (km)"));

    if (options.thresholds)
        addReferenceLines(chartPlot, *panel_, t_start, t_end);

    addChartTitle(chartPlot, QStringLiteral("KEP-5XX CSV derived flash distances with time"), *panel_);
    showTime(t_start, t_end);
}

void FlashChart::applyTime(Instant from, Instant to)
{
    QCPAxis& time = timeAxis();
    if (screenLook()) {
        applyScreenDateAxis(time, chooseDateAxisBand(from, to), from, to);
        return;
    }
    applyDateAxisBand(time, chooseDateAxisBand(from, to), from, to, fileDayMarks());
    // Whatever the band, this chart names only the day the range starts.
    time.setLabel(QStringLiteral("Time from ") + formatInstant(from, "%d/%m/%Y"));
}

std::optional<MarkHit> FlashChart::markNear(QPointF pixel, double radius) const
{
    const ArchiveSeries& series = *series_;
    NearestMark search(pixel, radius);
    const QCPRange reach = search.timesInReach(*panel_->axis(QCPAxis::atBottom));
    // In drawing order: slot 1's marks first.
    const auto columns = flashSlots(series);
    for (int slot = 1; slot <= 4; ++slot) {
        const std::vector<double>& distances = *columns[std::size_t(slot - 1)];
        for (std::size_t i = 0; i < series.size(); ++i) {
            const double t = static_cast<double>(series.datelist[i].seconds);
            if (distances[i] != 0 && reach.contains(t))
                search.offer(*panel_, t, kmOfHundredths(distances[i]), {i, slot});
        }
    }
    return search.nearest();
}

} // namespace

std::unique_ptr<PlotChart> drawFlashChart(SharedSeries series, Instant t_start, Instant t_end,
                                          const FlashChartOptions& options)
{
    requireChartFont();
    return std::make_unique<FlashChart>(std::move(series), t_start, t_end, options);
}

} // namespace kep
