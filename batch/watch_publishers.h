// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch --serve and --mqtt: the publishers the watch hands the
// present to each round, made from its options. They start threads: make
// them after the stop signals are held back (stop_signals.h).

#include "batch/batch_options.h"

#include "live_http/present_http_server.h"
#include "live_mqtt/present_mqtt_publisher.h"
#include "live_publish/present_publisher.h"

#include <QString>

#include <memory>
#include <vector>

namespace kep {

struct WatchPublishers {
    std::unique_ptr<PresentHttpServer> server;
    std::unique_ptr<PresentMqttPublisher> mqtt;

    // Those there are, the server first.
    std::vector<PresentPublisher*> all() const;
};

// The server listening at options.serve, serving the charts the watch draws
// into `Olocval` by their fixed names, and the MQTT client of options.mqtt;
// neither when not asked for. Throws Failure naming the address when the
// server cannot listen or the client cannot be made.
WatchPublishers makeWatchPublishers(const QString& Olocval, const WatchOptions& options);

} // namespace kep
