// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/point_layer.h"
#include "charts/chart_style.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QImage>

#include <limits>

namespace kep {
namespace {

const QSize canvas(400, 300);

// Points a second apart over 1000 s at heights that repeat every 7 points,
// those from `from` to `to`.
void addPoints(PointSink& sink, double from, double to)
{
    for (int t = 0; t <= 1000; ++t) {
        if (t >= from && t <= to)
            sink.add(t, t % 7);
    }
}

// The points zoomed to seconds 400.3 to 600.7, drawn into an image: the
// marks at 399, 400 and 601 lie partly inside the plot area. `honourKeys`:
// the source leaves out the points its keys exclude; `keysSeen`: the keys it was given.
QImage drawnZoomed(bool honourKeys, QCPRange& keysSeen)
{
    QCustomPlot plot;
    preparePlot(plot, canvas);
    QCPAxisRect& panel = *plot.axisRect();
    new PointLayer(panel.axis(QCPAxis::atBottom), panel.axis(QCPAxis::atLeft),
                   MarkStyle{Qt::blue, QColor(Qt::black), 1, 9, 0.7},
                   [&](const QCPRange& keys, PointSink& sink) {
                       keysSeen = keys;
                       const double everything = std::numeric_limits<double>::infinity();
                       addPoints(sink, honourKeys ? keys.lower : -everything, honourKeys ? keys.upper : everything);
                   });
    panel.axis(QCPAxis::atBottom)->setRange(400.3, 600.7);
    panel.axis(QCPAxis::atLeft)->setRange(0, 7);
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, canvas.width(), canvas.height());
    return image;
}

TEST(PointLayer, ASourceLeavingOutThePointsItsKeysExcludeDrawsTheSamePixels)
{
    QCPRange keys;
    const QImage culled = drawnZoomed(true, keys);
    // The keys reach past the axis range by about a mark's radius, not by the whole window.
    EXPECT_LT(keys.lower, 399);
    EXPECT_GT(keys.lower, 390);
    EXPECT_GT(keys.upper, 601);
    EXPECT_LT(keys.upper, 611);
    QCPRange allKeys;
    EXPECT_EQ(culled, drawnZoomed(false, allKeys));
}

} // namespace
} // namespace kep
