// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_http/present_http_server.h"

#include <charconv>

namespace kep {

namespace {

std::optional<int> portOf(std::string_view text)
{
    int port = -1;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || port < 0 || port > 65535)
        return std::nullopt;
    return port;
}

} // namespace

std::optional<ServeAddress> parseServeAddress(std::string_view text)
{
    ServeAddress address;
    std::string_view port = text;
    if (text.starts_with('[')) {
        const std::size_t close = text.find("]:");
        if (close == std::string_view::npos || close == 1)
            return std::nullopt;
        address.host = std::string(text.substr(1, close - 1));
        port = text.substr(close + 2);
    } else if (const std::size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        // More than one colon is an IPv6 address, which goes in brackets.
        if (colon == 0 || text.find(':') != colon)
            return std::nullopt;
        address.host = std::string(text.substr(0, colon));
        port = text.substr(colon + 1);
    }
    const std::optional<int> number = portOf(port);
    if (!number)
        return std::nullopt;
    address.port = *number;
    return address;
}

} // namespace kep
