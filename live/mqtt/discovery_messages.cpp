// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_mqtt/present_mqtt_publisher.h"

#include "live/json_text.h"
#include "live_publish/published_formats.h"

namespace kep {

namespace {

// The prefix as an identifier: letters, digits and "_" only.
std::string deviceIdOf(const MqttTarget& target)
{
    std::string id = "kep5xx_";
    for (const char c : target.prefix)
        id += (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? c : '_';
    return id;
}

std::string member(std::string_view name, std::string_view value)
{
    return jsonString(name) + ": " + jsonString(value);
}

} // namespace

std::vector<DiscoveryMessage> discoveryMessages(const MqttTarget& target, std::string_view discoveryPrefix)
{
    const std::string id = deviceIdOf(target);
    const std::string prefix(discoveryPrefix);
    const std::string& topics = target.prefix;
    // What both sensors share: whether the watch runs, and the one device they belong to.
    const std::string common = member("availability_topic", topics + "/available") + ", "
                               + member("payload_available", "online") + ", "
                               + member("payload_not_available", "offline") + ", \"device\": {\"identifiers\": ["
                               + jsonString(id) + "], " + member("name", "Lightning detector " + topics) + ", "
                               + member("model", "KEP-5XX") + "}";
    const std::string stopName(published::formatOf(PublishedState::Stop).name);
    return {
        {prefix + "/binary_sensor/" + id + "/config",
         "{" + member("name", "Lightning stop") + ", " + member("unique_id", id + "_stop") + ", "
             + member("state_topic", topics + "/state") + ", "
             + member("value_template", "{{ 'ON' if value == '" + stopName + "' else 'OFF' }}") + ", "
             + member("device_class", "safety") + ", " + common + "}"},
        // The detector's clock has no time zone: its times are read as the local time.
        {prefix + "/sensor/" + id + "/config",
         "{" + member("name", "All clear") + ", " + member("unique_id", id + "_all_clear") + ", "
             + member("state_topic", topics + "/status") + ", "
             + member("value_template",
                      "{{ as_local(as_datetime(value_json.stop.all_clear)) if value_json.stop.all_clear else None }}")
             + ", " + member("device_class", "timestamp") + ", " + common + "}"},
    };
}

} // namespace kep
