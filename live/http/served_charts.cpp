// SPDX-License-Identifier: GPL-3.0-or-later
#include "served_charts.h"

#include "live_publish/published_formats.h"

#include <QFile>

namespace kep {

namespace {

// Larger than any chart the watch draws; a file beyond it is not one of them.
constexpr qint64 largestChart = 64 * 1024 * 1024;

std::shared_ptr<const std::string> readChart(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.read(largestChart + 1);
    if (bytes.isEmpty() || bytes.size() > largestChart)
        return nullptr;
    return std::make_shared<const std::string>(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

ServedCharts::ServedCharts(const std::vector<ServedChart>& charts)
{
    for (const ServedChart& chart : charts) {
        auto served = std::make_unique<Chart>();
        served->route = published::chartRoute(chart.chart);
        served->path = chart.path;
        charts_.push_back(std::move(served));
    }
}

void ServedCharts::redrawn()
{
    for (const std::unique_ptr<Chart>& chart : charts_) {
        const std::lock_guard lock(chart->mutex);
        chart->stale = true;
    }
}

std::shared_ptr<const std::string> ServedCharts::bytes(std::string_view route)
{
    for (const std::unique_ptr<Chart>& chart : charts_) {
        if (chart->route != route)
            continue;
        const std::lock_guard lock(chart->mutex);
        if (chart->stale) {
            chart->bytes = readChart(chart->path);
            chart->stale = false;
        }
        return chart->bytes;
    }
    return nullptr;
}

} // namespace kep
