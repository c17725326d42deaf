// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_render.h"

#include "archive/large_block.h"
#include "charts/chart_style.h"

#include <qcustomplot.h>

namespace kep {

QImage largeImage(QSize size, QImage::Format format)
{
    Q_ASSERT(QImage::toPixelFormat(format).bitsPerPixel() == 32);
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    std::size_t length = std::size_t(bytesPerLine) * std::size_t(size.height());
    auto* block = new LargeBlock(takeLargeBlock(length));
    return QImage(
        reinterpret_cast<uchar*>(block->get()), size.width(), size.height(), bytesPerLine, format,
        [](void* held) { delete static_cast<LargeBlock*>(held); }, block);
}

QImage renderCanvas(QCustomPlot& plot, QSize canvas)
{
    QImage image;
    renderCanvas(plot, canvas, image);
    return image;
}

void renderCanvas(QCustomPlot& plot, QSize canvas, QImage& image)
{
    if (image.size() != canvas || image.format() != QImage::Format_ARGB32_Premultiplied)
        image = largeImage(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QCPPainter painter(&image);
    // Passing the size every time: a hidden plot would otherwise lay itself out at its widget size.
    plot.toPainter(&painter, canvas.width(), canvas.height());
}

QRect contentBox(const QImage& canvas)
{
    const QImage argb = canvas.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    int left = argb.width(), right = -1, top = argb.height(), bottom = -1;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect trimmedBox(const QImage& canvas)
{
    const int margin = chartDotsPerInch / 10;
    const QRect content = contentBox(canvas);
    const QRect box = content.isEmpty() ? canvas.rect() : content;
    return box.adjusted(-margin, -margin, margin, margin);
}

} // namespace kep
