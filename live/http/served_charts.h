// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The live charts' bytes, read from their fixed paths when first asked for
// after the watch drew them again, and kept until it draws them next.

#include "live_http/present_http_server.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

class ServedCharts {
public:
    explicit ServedCharts(const std::vector<ServedChart>& charts);

    // The watch wrote the charts again.
    void redrawn();
    // The bytes of the chart served at `route`; nothing when no chart is
    // served there or its file cannot be read.
    std::shared_ptr<const std::string> bytes(std::string_view route);

private:
    struct Chart {
        std::string route;
        QString path;
        std::mutex mutex;
        bool stale = true;
        std::shared_ptr<const std::string> bytes;
    };

    std::vector<std::unique_ptr<Chart>> charts_;
};

} // namespace kep
