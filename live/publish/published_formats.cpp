// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_publish/published_formats.h"

#include "output/output_names.h"

#include <QFileInfo>

namespace kep {

PublishedState publishedStateOf(const PresentState& present)
{
    switch (present.state) {
    case StopState::Clear: return PublishedState::Clear;
    case StopState::Stop: return PublishedState::Stop;
    case StopState::Unverified: return PublishedState::Unverified;
    }
    return PublishedState::Unverified;
}

namespace published {

const StateFormat& formatOf(PublishedState state)
{
    for (const StateFormat& format : states)
        if (format.state == state)
            return format;
    return states.back();
}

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
