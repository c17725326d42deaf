// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_mqtt/present_mqtt_publisher.h"

#include <charconv>

namespace kep {

bool soundTopicPrefix(std::string_view prefix)
{
    return !prefix.empty() && prefix.find_first_of("+#") == std::string_view::npos && !prefix.starts_with('/')
           && !prefix.ends_with('/') && prefix.find("//") == std::string_view::npos
           && prefix.find('\0') == std::string_view::npos;
}

std::optional<MqttTarget> parseMqttAddress(std::string_view text)
{
    constexpr std::string_view scheme = "mqtt://";
    if (!text.starts_with(scheme))
        return std::nullopt;
    text.remove_prefix(scheme.size());
    const std::size_t slash = text.find('/', text.starts_with('[') ? text.find(']') : 0);
    if (slash == std::string_view::npos)
        return std::nullopt;
    MqttTarget target;
    target.prefix = std::string(text.substr(slash + 1));
    std::string_view authority = text.substr(0, slash);
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        target.host = std::string(authority.substr(1, close - 1));
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':')
                return std::nullopt;
            port = authority.substr(close + 2);
        }
    } else {
        const std::size_t colon = authority.find(':');
        target.host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos)
            port = authority.substr(colon + 1);
    }
    if (!port.empty() || authority.ends_with(':')) {
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), target.port);
        if (port.empty() || error != std::errc() || end != port.data() + port.size() || target.port < 1
            || target.port > 65535)
            return std::nullopt;
    }
    if (target.host.empty() || target.host.find_first_of(" /@?#") != std::string::npos || !soundTopicPrefix(target.prefix))
        return std::nullopt;
    return target;
}

} // namespace kep
