// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_publish/published_formats.h"

#include "output/output_names.h"

#include <QFileInfo>

namespace kep {

namespace published {

std::string chartRoute(LiveOutput chart)
{
    return std::string(chartsPath) + QFileInfo(liveOutputPath(QStringLiteral("."), chart)).fileName().toStdString();
}

const std::vector<RouteFormat>& routes()
{
    static const std::vector<RouteFormat> table = [] {
        std::vector<RouteFormat> routes{
            {"/", "text/html; charset=utf-8"},
            {"/status.json", "application/json"},
            {"/health", "application/health+json"},
            {"/events", "text/event-stream"},
            {"/metrics", "text/plain; version=0.0.4; charset=utf-8"},
        };
        for (LiveOutput chart : liveCharts)
            routes.push_back({chartRoute(chart), "image/png"});
        return routes;
    }();
    return table;
}

} // namespace published

} // namespace kep
