// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readings, instants and pixel helpers shared by the chart tests.

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace kep::test {

inline Instant at(int year, int month, int day, int hour, int minute, int second = 0)
{
    const std::optional<Instant> t = instantOf({year, month, day, hour, minute, second});
    if (!t)
        throw std::invalid_argument("bad test instant");
    return *t;
}

struct WarningReading {
    Instant t;
    std::int32_t level;
    std::int32_t flag;
};

// As the reader gives them: only readings that show something are kept.
inline ArchiveSeries warningSeries(const std::vector<WarningReading>& readings)
{
    ArchiveSeries series;
    for (const WarningReading& r : readings) {
        ++series.readingCount;
        if (r.level == 0 && r.flag == 0)
            continue;
        series.datelist.push_back(r.t);
        series.warning_indi.push_back(r.level);
        series.warning_flag.push_back(r.flag);
    }
    return series;
}

struct FlashReading {
    Instant t;
    std::array<double, 4> distance;  // hundredths of a km per slot, 0: none
};

// As the reader gives them: readings without any flash are counted, and
// take part in the largest slot-1 distance, but are not kept.
inline ArchiveSeries flashSeries(const std::vector<FlashReading>& readings)
{
    ArchiveSeries series;
    for (const FlashReading& r : readings) {
        ++series.readingCount;
        series.largestDistance = std::max(series.largestDistance.value_or(r.distance[0]), r.distance[0]);
        if (r.distance == std::array<double, 4>{})
            continue;
        series.datelist.push_back(r.t);
        series.distance.push_back(r.distance[0]);
        series.distance2.push_back(r.distance[1]);
        series.distance3.push_back(r.distance[2]);
        series.distance4.push_back(r.distance[3]);
        for (auto* direction : {&series.direction, &series.direction2, &series.direction3, &series.direction4})
            direction->push_back(0);
    }
    return series;
}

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
