// SPDX-License-Identifier: GPL-3.0-or-later
#include "flash_map.h"

#include "archive/counted.h"
#include "archive/failure.h"
#include "chart_interface/flash_map_places.h"
#include "charts/chart_style.h"
#include "charts/date_ticker.h"
#include "chart_marks/point_layer.h"
#include "mark_search.h"
#include "placed_flashes.h"
#include "reference_lines.h"
#include "time_colours.h"

#include <qcustomplot.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

namespace kep {

namespace {

// The map's circle, in page pixels.
constexpr int mapDiameter = 540;
// Room around the circle inside the plot area, so that a flash on the edge is drawn whole.
constexpr int edgeRoom = 5;
constexpr int plotSide = mapDiameter + 2 * edgeRoom;
// Room around the plot area for the bearing labels.
constexpr int bearingRoom = 34;
// Gap between the plot area and the colour bar (the bearing labels lie
// within it), and the bar's width.
constexpr int barGap = 20;
constexpr int barWidth = 20;
// Room a time label of the colour bar needs, so that labels never overlap.
constexpr int labelPitch = 20;
// Extra canvas below the page for the note under the map.
constexpr int canvasOverflow = 100;

// Where the distance labels stand: the rings' along this bearing, the
// edge's (when no ring lies on it) along its mirror west of north.
constexpr double ringLabelBearing = 15;
constexpr double edgeLabelBearing = 345;

const QString linesLayer = QStringLiteral("lines");
const QColor labelColour(0x30, 0x30, 0x30);
// Behind a distance label: the flashes beneath show faintly, the label reads clearly.
const QColor labelBackground(255, 255, 255, 200);
// Flashes are opaque discs without an edge, so a later one covers an earlier one.
constexpr double flashDiameterPoints = 3.5;

QString kmText(double km)
{
    // Plain C-locale digits, as few as the value needs: "9.26 km", "90 km".
    return QString::number(km, 'g', 15) + QStringLiteral(" km");
}

QString flashesText(std::int64_t count)
{
    return counted(count, QLatin1String("flash"), QLatin1String("flashes"));
}

QString bearingText(int bearing)
{
    switch (bearing) {
    case 0: return QStringLiteral("N");
    case 90: return QStringLiteral("E");
    case 180: return QStringLiteral("S");
    case 270: return QStringLiteral("W");
    default: return QString::number(bearing) + QChar(0x00B0);
    }
}

// A label placed outside the circle at `bearing`: its side that faces the centre touches the anchor.
Qt::Alignment outwardAlignment(int bearing)
{
    const Qt::Alignment horizontal = bearing % 180 == 0 ? Qt::AlignHCenter
                                     : bearing < 180    ? Qt::AlignLeft
                                                        : Qt::AlignRight;
    const Qt::Alignment vertical = (bearing + 90) % 180 == 0 ? Qt::AlignVCenter
                                   : bearing < 90 || bearing > 270 ? Qt::AlignBottom
                                                                   : Qt::AlignTop;
    return horizontal | vertical;
}

class FlashMap : public PlotChart {
public:
    // `follows`: the range is that of the time shown, at most `rangeKm`.
    FlashMap(SharedSeries series, Instant t_start, Instant t_end, double rangeKm, bool follows);

    QCPAxis& timeAxis() override { return *bar_->axis(QCPAxis::atRight); }
    std::optional<double> mapRangeKm() const override { return range_; }
    std::optional<MarkHit> markNear(QPointF pixel, double radius) const override;
    ScreenFit screenFit(QSize size) const override;

protected:
    void applyTime(Instant from, Instant to) override;
    void beforePaint() override;
    std::vector<QCPAxisRect*> timePanels() override { return {}; }

private:
    void layOut();
    // The axes, spokes, rings and their labels for range_, in place of those before.
    // The grid of the reach (spokes, rings and their labels) is made once,
    // for every ring any range can show: a new range, which the map may find
    // as it is drawn on a thread of its own, moves and hides those items and
    // makes none, as a plot's objects belong to the window's thread.
    void makeReach();
    void drawReach();
    void drawSpokes();
    void drawRings();
    QCPItemEllipse* addRing(const QPen& pen);
    void addNote();
    void addColourBar();
    void addFlashLayers();
    QCPItemText* addText(const QString& text, double bearing, double km, Qt::Alignment alignment);
    static void setAt(QCPItemText& label, double bearing, double km);

    // Calls `visit(reading, slot index, point)` for the placed flashes of colour step `step`, in drawing order.
    template <typename Visit>
    void forEachOfStep(int step, Visit visit) const;

    SharedSeries series_;
    TimeSpans spans_;
    double range_;       // km from the centre to the edge
    double placeRange_;  // km: the flashes placed ahead (MapFlashes) are those within it
    bool follows_;
    static constexpr int spokeCount = 12;  // every 30 degrees
    std::array<QCPItemLine*, spokeCount> spokes_{};
    std::array<QCPItemText*, spokeCount> bearingLabels_{};
    QCPItemEllipse* edgeRing_ = nullptr;
    std::vector<QCPItemEllipse*> referenceRings_;  // by referenceLineTable
    std::array<QCPItemText*, referenceDistanceCount> distanceLabels_{};  // by referenceDistancesKm
    QCPItemText* edgeLabel_ = nullptr;
    // The distance labels, on their ring (the edge's at the mirrored bearing).
    struct RingLabel {
        QCPItemText* text;
        double km;
        bool edge;
    };
    std::vector<RingLabel> ringLabels_;
    double labelBearing_ = ringLabelBearing;
    bool labelsStale_ = true;  // the flashes shown changed since the labels were placed clear of them
    void placeRingLabels(double bearing);
    void followTime();
    QCPAxisRect* map_ = nullptr;
    QCPAxisRect* bar_ = nullptr;
    QCPTextElement* title_ = nullptr;
    QCPItemText* note_ = nullptr;
    std::array<QCPItemRect*, timeColourCount> barSteps_{};
    // The flashes of the time range shown, placed when first drawn, as is
    // the table of every placed flash they come from: a view draws its charts
    // on threads of their own, and this is most of the map's work.
    const PlacedFlashes& placed() const;
    Instant shownFrom_, shownTo_;
    struct CountedRange {
        TimeWindow window;
        FlashMapCounts counts;
    };
    std::optional<CountedRange> counted_;  // of the range applied last
    mutable std::optional<MapFlashes> mapFlashes_;
    mutable std::optional<PlacedFlashes> placed_;
};

FlashMap::FlashMap(SharedSeries series, Instant t_start, Instant t_end, double rangeKm, bool follows)
    : PlotChart(chartPageSize + QSize(0, canvasOverflow)), series_(std::move(series)), spans_(series_->datelist),
      range_(rangeKm), placeRange_(rangeKm), follows_(follows), map_(plot().axisRect())
{
    addLayerAboveData(plot(), linesLayer);
    layOut();
    addFlashLayers();
    makeReach();
    addNote();
    addColourBar();
    title_ = addChartTitle(plot(), QString(), *map_);
    showTime(t_start, t_end);
}

// The map's plot area is a square around the circle, with room for the
// bearing labels; the colour bar stands to its right, as tall as the circle.
void FlashMap::layOut()
{
    for (QCPAxis* axis : map_->axes())
        axis->setVisible(false);
    map_->setAutoMargins(QCP::msNone);
    map_->setMargins(QMargins(bearingRoom, bearingRoom, bearingRoom, bearingRoom));
    map_->setMinimumSize(plotSide, plotSide);
    map_->setMaximumSize(plotSide, plotSide);

    bar_ = new QCPAxisRect(&plot());
    plot().plotLayout()->addElement(0, 1, bar_);
    stylePanel(*bar_, QCPAxis::atRight);
    bar_->axis(QCPAxis::atRight)->grid()->setVisible(false);
    bar_->setAutoMargins(QCP::msRight);
    const int aboveCircle = bearingRoom + edgeRoom;
    bar_->setMargins(QMargins(barGap, aboveCircle, 0, aboveCircle));
    bar_->setMinimumSize(barWidth, mapDiameter);
    bar_->setMaximumSize(barWidth, mapDiameter);
    bar_->axis(QCPAxis::atBottom)->setRange(0, 1);
    bar_->axis(QCPAxis::atBottom)->setTickLabels(false);
    bar_->axis(QCPAxis::atBottom)->setTicks(false);
}

void FlashMap::makeReach()
{
    for (int i = 0; i < spokeCount; ++i) {
        auto* spoke = new QCPItemLine(&plot());
        spoke->setLayer(QStringLiteral("grid"));
        spoke->setClipAxisRect(map_);
        spoke->setPen(gridPen());
        for (QCPItemPosition* end : {spoke->start, spoke->end})
            end->setAxes(map_->axis(QCPAxis::atBottom), map_->axis(QCPAxis::atLeft));
        spoke->start->setCoords(0, 0);
        spokes_[std::size_t(i)] = spoke;
        const int bearing = 30 * i;
        bearingLabels_[std::size_t(i)] = addText(bearingText(bearing), bearing, 0, outwardAlignment(bearing));
    }
    edgeRing_ = addRing(QPen(Qt::black, 1.0));
    for (const ReferenceLine& line : referenceLineTable)
        referenceRings_.push_back(addRing(referenceLinePen(line)));
    for (std::size_t i = 0; i < referenceDistanceCount; ++i) {
        distanceLabels_[i] = addText(kmText(referenceDistancesKm[i]), ringLabelBearing, 0, Qt::AlignCenter);
        distanceLabels_[i]->setBrush(labelBackground);
    }
    edgeLabel_ = addText(QString(), edgeLabelBearing, 0, Qt::AlignCenter);
    edgeLabel_->setBrush(labelBackground);
    drawReach();
}

void FlashMap::drawReach()
{
    ringLabels_.clear();
    labelsStale_ = true;
    // The edge at range_ lies edgeRoom pixels inside the plot area.
    const double reach = range_ * plotSide / mapDiameter;
    map_->axis(QCPAxis::atBottom)->setRange(-reach, reach);
    map_->axis(QCPAxis::atLeft)->setRange(-reach, reach);
    drawSpokes();
    drawRings();
}

void FlashMap::setAt(QCPItemText& label, double bearing, double km)
{
    const double radians = bearing * std::numbers::pi / 180;
    label.position->setCoords(km * std::sin(radians), km * std::cos(radians));
}

QCPItemText* FlashMap::addText(const QString& text, double bearing, double km, Qt::Alignment alignment)
{
    auto* label = new QCPItemText(&plot());
    label->setLayer(linesLayer);
    label->setClipToAxisRect(false);
    label->position->setAxes(map_->axis(QCPAxis::atBottom), map_->axis(QCPAxis::atLeft));
    setAt(*label, bearing, km);
    label->setPositionAlignment(alignment);
    label->setFont(tickLabelFont());
    label->setColor(labelColour);
    label->setText(text);
    return label;
}

// Spokes every 30 degrees beneath the flashes, labelled outside the edge.
void FlashMap::drawSpokes()
{
    const double labelKm = range_ * (mapDiameter / 2.0 + edgeRoom + 3) / (mapDiameter / 2.0);
    for (int i = 0; i < spokeCount; ++i) {
        const int bearing = 30 * i;
        const double radians = bearing * std::numbers::pi / 180;
        spokes_[std::size_t(i)]->end->setCoords(range_ * std::sin(radians), range_ * std::cos(radians));
        setAt(*bearingLabels_[std::size_t(i)], bearing, labelKm);
    }
}

QCPItemEllipse* FlashMap::addRing(const QPen& pen)
{
    auto* circle = new QCPItemEllipse(&plot());
    circle->setLayer(linesLayer);
    circle->setClipToAxisRect(false);
    circle->setPen(pen);
    circle->setBrush(Qt::NoBrush);
    for (QCPItemPosition* corner : {circle->topLeft, circle->bottomRight})
        corner->setAxes(map_->axis(QCPAxis::atBottom), map_->axis(QCPAxis::atLeft));
    return circle;
}

// The reference distances inside the range as rings above the flashes, as
// the flash chart draws its threshold lines, each labelled; the edge in black.
void FlashMap::drawRings()
{
    const auto ring = [](QCPItemEllipse& circle, double km) {
        circle.topLeft->setCoords(-km, km);
        circle.bottomRight->setCoords(km, -km);
    };
    ring(*edgeRing_, range_);
    for (std::size_t i = 0; i < referenceRings_.size(); ++i) {
        const double km = referenceLineKm(referenceLineTable[i]);
        referenceRings_[i]->setVisible(km <= range_);
        ring(*referenceRings_[i], km);
    }
    // A ring too near the centre or too near the last labelled one for a
    // label of its own (a range of hundreds of km crowds them near the site)
    // goes without.
    constexpr double labelledRadius = 20;  // pixels
    constexpr double labelGap = 22;        // pixels between the rings of two labels
    double lastLabelled = -labelGap;
    bool edgeLabelled = false;
    for (std::size_t i = 0; i < referenceDistanceCount; ++i) {
        const double km = referenceDistancesKm[i];
        const double pixels = km / range_ * mapDiameter / 2;
        const bool labelled = km <= range_ && pixels >= labelledRadius && pixels - lastLabelled >= labelGap;
        distanceLabels_[i]->setVisible(labelled);
        if (!labelled)
            continue;
        setAt(*distanceLabels_[i], ringLabelBearing, km);
        ringLabels_.push_back({distanceLabels_[i], km, false});
        lastLabelled = pixels;
        edgeLabelled = edgeLabelled || km == range_;
    }
    edgeLabel_->setVisible(!edgeLabelled);
    if (!edgeLabelled) {
        edgeLabel_->setText(kmText(range_));
        setAt(*edgeLabel_, edgeLabelBearing, range_);
        ringLabels_.push_back({edgeLabel_, range_, true});
    }
    // On a screen they move to where they cover the fewest flashes (beforePaint).
    if (screenLook())
        placeRingLabels(labelBearing_);
}

// Beneath the map, left-aligned with it; empty while every flash is placed.
void FlashMap::addNote()
{
    note_ = new QCPItemText(&plot());
    note_->setLayer(linesLayer);
    note_->setClipToAxisRect(false);
    note_->position->setType(QCPItemPosition::ptAxisRectRatio);
    note_->position->setAxisRect(map_);
    note_->position->setCoords(0, 1 + (bearingRoom + 8.0) / plotSide);
    note_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->setFont(tickLabelFont());
    note_->setColor(labelColour);
}

// Steps of the colour map as bands of the bar, each drawn from its start to
// the top of the bar, later over earlier, so that no seam shows between them.
void FlashMap::addColourBar()
{
    for (int step = 0; step < timeColourCount; ++step) {
        auto* band = new QCPItemRect(&plot());
        band->setClipAxisRect(bar_);
        band->setAntialiased(false);
        band->setPen(Qt::NoPen);
        band->setBrush(timeColour(step));
        for (QCPItemPosition* corner : {band->topLeft, band->bottomRight})
            corner->setAxes(bar_->axis(QCPAxis::atBottom), bar_->axis(QCPAxis::atRight));
        barSteps_[std::size_t(step)] = band;
    }
}

template <typename Visit>
void FlashMap::forEachOfStep(int step, Visit visit) const
{
    placed().forEachOfStep(step, visit);
}

void FlashMap::addFlashLayers()
{
    for (int step = 0; step < timeColourCount; ++step) {
        const MarkStyle style{timeColour(step), std::nullopt, 0, points(flashDiameterPoints), 1.0};
        new PointLayer(map_->axis(QCPAxis::atBottom), map_->axis(QCPAxis::atLeft), style,
                       [this, step](const QCPRange&, PointSink& sink) {
                           forEachOfStep(step, [&](std::size_t, std::size_t, MapPoint p) { sink.add(p.x, p.y); });
                       });
    }
}

const PlacedFlashes& FlashMap::placed() const
{
    if (!mapFlashes_)
        mapFlashes_.emplace(*series_, placeRange_);
    if (!placed_)
        placed_.emplace(*series_, *mapFlashes_, shownFrom_, shownTo_, spans_.around(shownFrom_, shownTo_));
    return *placed_;
}

PlotChart::ScreenFit FlashMap::screenFit(QSize size) const
{
    // The title, the circle with its bearing labels, the note beneath and the
    // colour bar with its labels, as laid out from the top left.
    constexpr int titleRoom = 50;
    constexpr int noteRoom = 24;
    constexpr int barLabelRoom = 75;
    // The note's line only while there is a note: no empty band beneath the map.
    const QSize content(plotSide + 2 * bearingRoom + barGap + barWidth + barLabelRoom,
                        titleRoom + plotSide + 2 * bearingRoom + (note_->text().isEmpty() ? 0 : noteRoom));
    const double scale = std::min(size.width() / double(content.width()), size.height() / double(content.height()));
    const QPointF offset((size.width() - content.width() * scale) / 2, (size.height() - content.height() * scale) / 2);
    return {content, scale, offset};
}

void FlashMap::applyTime(Instant from, Instant to)
{
    shownFrom_ = from;
    shownTo_ = to;
    placed_.reset();
    labelsStale_ = true;
    // A change of look applies the range shown again: its counts stay.
    if (!counted_ || counted_->window != TimeWindow{from, to})
        // Of the window's range: a range that follows the time shown holds every flash of it as well.
        counted_ = CountedRange{{from, to}, countFlashMap(*series_, placeRange_, from, to, spans_.around(from, to))};
    const FlashMapCounts& counts = counted_->counts;
    const char* pattern = "%d/%m/%Y %H:%M";
    title_->setText(QStringLiteral("KEP-5XX flash map\n") + formatInstant(from, pattern) + QStringLiteral(" to ")
                    + formatInstant(to, pattern) + QStringLiteral(", ") + flashesText(counts.flashes));
    QStringList unplaced;
    if (counts.withoutDirection > 0)
        unplaced << flashesText(counts.withoutDirection) + QStringLiteral(" without a direction");
    if (counts.outsideRange > 0)
        unplaced << flashesText(counts.outsideRange) + QStringLiteral(" outside the range");
    note_->setText(unplaced.isEmpty() ? QString() : QStringLiteral("Not on the map: ") + unplaced.join(QStringLiteral(", ")));

    // The colour bar: the range's start at the bottom, its end at the top, with the band's ticks.
    QCPAxis& time = timeAxis();
    const DateAxisBand band = chooseDateAxisBand(from, to);
    const auto ticks = static_cast<int>(dateTicks(from, to, band).size());
    const int labelStride = std::max(1, (ticks * labelPitch + mapDiameter - 1) / mapDiameter);
    time.setRange(double(from.seconds), double(to.seconds));
    if (screenLook()) {
        time.setTicker(QSharedPointer<ScreenDateTicker>::create(band, time));
        time.setLabel(screenDateAxisTitle(band, from, to));
    } else {
        auto ticker = QSharedPointer<DateTicker>::create(band, labelStride);
        ticker->setDayMarks(fileDayMarks());
        time.setTicker(ticker);
        time.setLabel(dateAxisTitle(band, from));
    }
    const TimeSteps steps(from, to);
    for (int step = 0; step < timeColourCount; ++step) {
        QCPItemRect& bandOfStep = *barSteps_[std::size_t(step)];
        bandOfStep.topLeft->setCoords(0, double(to.seconds));
        bandOfStep.bottomRight->setCoords(1, steps.startOf(step));
    }
}

// The automatic range of the flashes shown, as a map of that time range
// alone takes it (flash_map_places.h): the one of the farthest flash with a
// direction, read from its logged distance. Worked out as the map is drawn,
// on the drawing's thread, from the flashes it is about to draw.
void FlashMap::followTime()
{
    const auto distances = flashSlots(*series_);
    double farthest = 0;
    for (int step = 0; step < timeColourCount; ++step)
        forEachOfStep(step, [&](std::size_t reading, std::size_t slot, MapPoint) {
            farthest = std::max(farthest, kmOfHundredths((*distances[slot])[reading]));
        });
    const double range = automaticMapRange(farthest);
    if (range == range_)
        return;
    range_ = range;
    drawReach();
}

void FlashMap::placeRingLabels(double bearing)
{
    labelBearing_ = bearing;
    for (const RingLabel& label : ringLabels_)
        setAt(*label.text, label.edge ? 360 - bearing : bearing, label.km);
}

// The distance labels along the bearing between two spokes (15, 45, ... 345
// degrees) where they cover the fewest flashes of the range shown, the first
// such from north; a file keeps them at 15 degrees.
void FlashMap::beforePaint()
{
    if (follows_ && labelsStale_)
        followTime();
    if (!screenLook() || ringLabels_.empty() || !labelsStale_)
        return;
    labelsStale_ = false;
    constexpr int bearings = 12;
    const double kmPerPixel = range_ / (mapDiameter / 2.0);
    struct Box {
        double km, halfWidth, halfHeight;  // km
        bool edge;
    };
    std::vector<Box> boxes;
    double reach = 0;
    for (const RingLabel& label : ringLabels_) {
        const QFontMetricsF metrics(label.text->font());
        const Box box{label.km, (metrics.horizontalAdvance(label.text->text()) / 2 + 4) * kmPerPixel,
                      (metrics.height() / 2 + 2) * kmPerPixel, label.edge};
        reach = std::max(reach, std::hypot(box.halfWidth, box.halfHeight));
        boxes.push_back(box);
    }
    std::array<double, bearings> sines{}, cosines{};
    for (int b = 0; b < bearings; ++b) {
        const double radians = (15 + 30 * b) * std::numbers::pi / 180;
        sines[std::size_t(b)] = std::sin(radians);
        cosines[std::size_t(b)] = std::cos(radians);
    }
    std::array<std::int64_t, bearings> covered{};
    for (int step = 0; step < timeColourCount; ++step) {
        forEachOfStep(step, [&](std::size_t, std::size_t, MapPoint p) {
            const double r = std::hypot(p.x, p.y);
            for (const Box& box : boxes) {
                // Only a flash near the label's ring can lie under it.
                if (std::abs(r - box.km) > reach)
                    continue;
                for (int b = 0; b < bearings; ++b) {
                    // The edge's label stands at the mirrored bearing: x changes sign.
                    const double x = box.km * sines[std::size_t(b)] * (box.edge ? -1 : 1);
                    const double y = box.km * cosines[std::size_t(b)];
                    if (std::abs(p.x - x) <= box.halfWidth && std::abs(p.y - y) <= box.halfHeight)
                        ++covered[std::size_t(b)];
                }
            }
        });
    }
    const auto fewest = std::min_element(covered.begin(), covered.end());
    placeRingLabels(15 + 30 * double(fewest - covered.begin()));
}

std::optional<MarkHit> FlashMap::markNear(QPointF pixel, double radius) const
{
    NearestMark search(pixel, radius);
    for (int step = 0; step < timeColourCount; ++step) {
        forEachOfStep(step, [&](std::size_t reading, std::size_t slot, MapPoint p) {
            search.offer(*map_, p.x, p.y, {reading, int(slot) + 1});
        });
    }
    return search.nearest();
}

} // namespace

std::unique_ptr<PlotChart> drawFlashMap(SharedSeries series, Instant t_start, Instant t_end,
                                        const FlashMapOptions& options)
{
    if (options.fixedRange && !(std::isfinite(*options.fixedRange) && *options.fixedRange > 0))
        throw Failure("The flash map's fixed range must be a finite distance above 0 km.");
    requireChartFont();
    const double range = flashMapRange(*series, options.fixedRange);
    return std::make_unique<FlashMap>(std::move(series), t_start, t_end, range,
                                      options.rangeFollowsTime && !options.fixedRange);
}

} // namespace kep
