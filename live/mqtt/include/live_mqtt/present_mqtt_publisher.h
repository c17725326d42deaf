// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kep-plot watch --mqtt: the present published to a broker, retained at
// QoS 1, for automation systems and for other sites: PREFIX/status (the
// status JSON), PREFIX/state and PREFIX/available (online, the last will
// offline) (live_publish/published_formats.h). The library's own thread
// talks to the broker and comes back after it goes away, with a pause that
// grows; a round only hands it the present.

#include "live_publish/present_publisher.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kep {

struct MqttTarget {
    std::string host;
    int port = 1883;
    std::string prefix;  // topic levels without wildcards, not starting or ending with "/"
    bool operator==(const MqttTarget&) const = default;
};

// Topic levels without wildcards, none empty, not starting or ending with
// "/": a PREFIX, or a discovery prefix.
bool soundTopicPrefix(std::string_view prefix);

// "mqtt://HOST[:PORT]/PREFIX" (an IPv6 HOST in brackets); nothing when
// `text` is not one.
std::optional<MqttTarget> parseMqttAddress(std::string_view text);

struct MqttOptions {
    MqttTarget target;
    // With --mqtt-discovery: the discovery messages under this topic prefix
    // (published::discoveryPrefix unless another is given).
    std::optional<std::string> discoveryPrefix;
    int keepAliveSeconds = 30;
    int reconnectFirstSeconds = 1;  // the first pause after the broker went away; each next one doubles
    int reconnectLastSeconds = 60;  // up to this
};

class PresentMqttPublisher final : public PresentPublisher {
public:
    // Starts connecting at once; the broker may come later. Throws Failure
    // naming the broker when the client cannot be made.
    explicit PresentMqttPublisher(const MqttOptions& options);
    // Publishes offline and disconnects.
    ~PresentMqttPublisher() override;
    PresentMqttPublisher(const PresentMqttPublisher&) = delete;
    PresentMqttPublisher& operator=(const PresentMqttPublisher&) = delete;

    void publish(const PresentState& present, const std::string& statusJson, const RoundFacts& round) override;

private:
    struct Client;
    std::unique_ptr<Client> client_;
};

// The discovery messages: a "lightning stop" binary sensor on PREFIX/state
// and an "all clear" timestamp sensor on PREFIX/status, each as topic and
// retained JSON payload.
struct DiscoveryMessage {
    std::string topic;
    std::string payload;
};
std::vector<DiscoveryMessage> discoveryMessages(const MqttTarget& target, std::string_view discoveryPrefix);

} // namespace kep
