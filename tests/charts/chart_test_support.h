// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pixel helpers shared by the chart tests, and the readings of test_support/series.h.

#include "archive/archive_series.h"
#include "archive/instant.h"
#include "test_support/series.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace kep::test {

// The rendered canvas as it appears on the white page of a file.
inline QImage onWhite(const QImage& canvas)
{
    QImage page(canvas.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.drawImage(0, 0, canvas);
    return page;
}

// `colour` at `opacity` over white.
inline QColor overWhite(const QColor& colour, double opacity)
{
    auto mix = [opacity](int c) { return static_cast<int>(std::lround(c * opacity + 255 * (1 - opacity))); };
    return QColor(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

inline bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

inline int countPixels(const QImage& image, const QRect& area, const std::function<bool(QColor)>& match)
{
    int count = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

inline std::function<bool(QColor)> closeTo(const QColor& colour, int tolerance = 40)
{
    return [colour, tolerance](QColor c) { return near(c, colour, tolerance); };
}

} // namespace kep::test
