// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch_publishers.h"

#include "batch/live_watch.h"

#include "output/output_names.h"

namespace kep {

std::vector<PresentPublisher*> WatchPublishers::all() const
{
    std::vector<PresentPublisher*> publishers;
    if (server)
        publishers.push_back(server.get());
    if (mqtt)
        publishers.push_back(mqtt.get());
    return publishers;
}

WatchPublishers makeWatchPublishers(const QString& Olocval, const WatchOptions& options)
{
    WatchPublishers publishers;
    if (options.serve) {
        HttpServeOptions serving;
        serving.address = *options.serve;
        for (ChartKind kind : options.charts)
            serving.charts.push_back({liveOutputOf(kind), liveOutputPath(Olocval, liveOutputOf(kind))});
        publishers.server = std::make_unique<PresentHttpServer>(serving);
    }
    if (options.mqtt)
        publishers.mqtt = std::make_unique<PresentMqttPublisher>(*options.mqtt);
    return publishers;
}

} // namespace kep
