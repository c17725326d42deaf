// SPDX-License-Identifier: GPL-3.0-or-later
#include "charts/chart_style.h"

#include "charts/chart_fonts.h"

#include "archive/failure.h"

#include <QFontDatabase>

namespace kep {

namespace {

// Text sizes in pixels, so that the layout does not depend on the device's resolution.
constexpr int tickFontPixels = 14;
constexpr int axisTitleFontPixels = 14;
constexpr int chartTitleFontPixels = 17;

QFont chartFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    // Any letter spacing, even this one that changes no advance, makes Qt
    // shape Latin text without ligatures: "fl" stays two letters, which a
    // PDF viewer's search and text extraction find as written.
    font.setLetterSpacing(QFont::PercentageSpacing, 100);
    // Glyphs fitted to the pixel grid vertically only, as Debian's font set-up
    // asks: FreeType's default on Windows fits them both ways, which changes
    // text widths and so the trimmed chart's size by a pixel.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

const QColor lightGrey{0xD3, 0xD3, 0xD3};

// Frame and tick marks: one page pixel, crisp on the raster page.
const QPen framePen(Qt::black, 1.0);

void styleLabelledAxis(QCPAxis& axis)
{
    axis.setVisible(true);
    axis.setBasePen(framePen);
    axis.setTickPen(framePen);
    axis.setTickLength(0, qRound(points(3.5)));
    axis.setSubTicks(false);
    axis.setTickLabelFont(tickLabelFont());
    axis.setLabelFont(chartFont(axisTitleFontPixels));
    axis.grid()->setVisible(true);
    axis.grid()->setPen(gridPen());
    // Smoothed, so that a grid line on the frame stays beneath it instead of
    // showing a pixel column beside it.
    axis.grid()->setAntialiased(true);
    axis.grid()->setZeroLinePen(Qt::NoPen);
    axis.grid()->setSubGridVisible(false);
}

// The top and right axes only close the frame.
void styleFrameAxis(QCPAxis& axis)
{
    axis.setVisible(true);
    axis.setBasePen(framePen);
    axis.setTicks(false);
    axis.setTickLabels(false);
    axis.grid()->setVisible(false);
}

// A chart title whose box spans the plot area beneath it: it shares the
// panels' left and right margins, so its text is centred over the plot area
// rather than over the page, whose left part holds the y axis's labels.
class PlotAreaTitle : public QCPTextElement {
public:
    using QCPTextElement::QCPTextElement;

protected:
    // The group's margin alone: by default an element offers the group the
    // margin it has already, so a title would keep the widest margin it ever
    // had when the labels of a redrawn chart narrow.
    int calculateAutoMargin(QCP::MarginSide side) override
    {
        return QCP::getMarginValue(minimumMargins(), side);
    }
};

} // namespace

QFont tickLabelFont()
{
    return chartFont(tickFontPixels);
}

QPen gridPen()
{
    QPen pen(lightGrey, points(1));
    // Dotted: a dot of one line width, then a gap of 1.65 line widths, with flat ends.
    pen.setDashPattern({1.0, 1.65});
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

void requireChartFont()
{
    if (QFontDatabase::families().isEmpty())
        throw Failure("No font is installed, so the chart texts cannot be drawn (" + chartFontsRemedy() + ").");
}

void preparePlot(QCustomPlot& plot, QSize canvas)
{
    plot.setLocale(QLocale::c());
    plot.setBackground(Qt::NoBrush);
    plot.setAutoAddPlottableToLegend(false);  // the charts have no legend
    plot.resize(canvas);
    plot.setViewport(QRect(QPoint(0, 0), canvas));
}

void layOutPlot(QCustomPlot& plot)
{
    QCPLayoutGrid& layout = *plot.plotLayout();
    layout.update(QCPLayoutElement::upPreparation);
    layout.update(QCPLayoutElement::upMargins);
    layout.update(QCPLayoutElement::upLayout);
}

void addLayerAboveData(QCustomPlot& plot, const QString& name)
{
    // QCustomPlot sizes and clears its on-screen paint buffers at every new
    // layer: a fill of canvas-sized pixmaps, whose fresh pages took half of a
    // two-hour flash chart's drawing, and that a chart drawn through
    // toPainter never uses. With no viewport meanwhile they are emptied; a
    // replot on screen sizes them again.
    const QRect viewport = plot.viewport();
    plot.setViewport(QRect());
    plot.addLayer(name, plot.layer(QStringLiteral("main")), QCustomPlot::limAbove);
    plot.setViewport(viewport);
}

void stylePanel(QCPAxisRect& panel, QCPAxis::AxisTypes labelled)
{
    // Explicit layers: an axis rect made by hand puts its axes and grids on
    // one layer, grid after axis, which would paint the grid over the frame.
    // The grids are drawn in the order they join their layer, and where they
    // cross that order shows: the axes in a fixed order, not in the order of
    // axes(), which follows a hash table's seed that changes with every run.
    for (QCPAxis* axis : panel.axes(QCPAxis::atLeft | QCPAxis::atRight | QCPAxis::atTop | QCPAxis::atBottom)) {
        axis->setLayer(QStringLiteral("axes"));
        axis->grid()->setLayer(QStringLiteral("grid"));
    }
    for (const QCPAxis::AxisType side : {QCPAxis::atBottom, QCPAxis::atLeft, QCPAxis::atTop, QCPAxis::atRight}) {
        if (labelled.testFlag(side))
            styleLabelledAxis(*panel.axis(side));
        else
            styleFrameAxis(*panel.axis(side));
    }
}

QCPTextElement* addChartTitle(QCustomPlot& plot, const QString& text, QCPAxisRect& over)
{
    QCPMarginGroup* edges = over.marginGroup(QCP::msLeft);
    if (!edges) {
        edges = new QCPMarginGroup(&plot);
        over.setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    }
    auto* title = new PlotAreaTitle(&plot, text, chartFont(chartTitleFontPixels));
    title->setAutoMargins(QCP::msLeft | QCP::msRight);
    title->setMarginGroup(QCP::msLeft | QCP::msRight, edges);
    plot.plotLayout()->insertRow(0);
    plot.plotLayout()->addElement(0, 0, title);
    return title;
}

} // namespace kep
