// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_mqtt/present_mqtt_publisher.h"

#include "live_publish/present_change.h"
#include "live_publish/published_formats.h"

#include "archive/failure.h"

#include <mosquitto.h>

#include <mutex>
#include <random>

namespace kep {

namespace {

constexpr int atLeastOnce = 1;

void startLibrary()
{
    static std::once_flag started;
    std::call_once(started, [] { mosquitto_lib_init(); });
}

std::string topicOf(const MqttTarget& target, std::string_view suffix)
{
    return target.prefix + '/' + std::string(suffix);
}

// Another watch with the same prefix keeps its own session.
std::string clientIdOf(const MqttTarget& target)
{
    std::random_device random;
    return "kep-plot-" + std::to_string(random() % 1000000) + '-' + target.prefix.substr(0, 40);
}

} // namespace

struct PresentMqttPublisher::Client {
    explicit Client(const MqttOptions& options)
        : options(options),
          status(topicOf(options.target, "status")),
          state(topicOf(options.target, "state")),
          available(topicOf(options.target, "available"))
    {
        startLibrary();
        mosq = mosquitto_new(clientIdOf(options.target).c_str(), true, this);
        if (!mosq)
            throw Failure("cannot make an MQTT client for " + options.target.host + ": out of memory");
        constexpr std::string_view offline = "offline";
        mosquitto_will_set(mosq, available.c_str(), int(offline.size()), offline.data(), atLeastOnce, true);
        mosquitto_reconnect_delay_set(mosq, unsigned(options.reconnectFirstSeconds),
                                      unsigned(options.reconnectLastSeconds), true);
        mosquitto_connect_callback_set(mosq, [](mosquitto*, void* self, int result) {
            static_cast<Client*>(self)->connected(result);
        });
        mosquitto_disconnect_callback_set(mosq, [](mosquitto*, void* self, int) {
            const std::lock_guard lock(static_cast<Client*>(self)->mutex);
            static_cast<Client*>(self)->online = false;
        });
        if (const int started = mosquitto_loop_start(mosq); started != MOSQ_ERR_SUCCESS) {
            mosquitto_destroy(mosq);
            throw Failure("cannot start the MQTT client for " + options.target.host + ": "
                          + mosquitto_strerror(started));
        }
        // A broker that is not there yet is tried again by the library's thread.
        mosquitto_connect_async(mosq, options.target.host.c_str(), options.target.port, options.keepAliveSeconds);
    }

    ~Client()
    {
        {
            const std::lock_guard lock(mutex);
            if (online)
                send(available, "offline");
        }
        mosquitto_disconnect(mosq);
        mosquitto_loop_stop(mosq, false);
        mosquitto_destroy(mosq);
    }

    // On the library's thread: the broker took the connection (result 0).
    void connected(int result)
    {
        if (result != 0)
            return;
        const std::lock_guard lock(mutex);
        online = true;
        send(available, "online");
        if (options.discoveryPrefix)
            for (const DiscoveryMessage& message : discoveryMessages(options.target, *options.discoveryPrefix))
                send(message.topic, message.payload);
        // The present at once: a broker that started again has lost what it retained.
        if (!lastStatus.empty()) {
            send(status, lastStatus);
            send(state, lastState);
        }
    }

    // Queues a retained message for the library's thread to send; never waits for the broker.
    void send(const std::string& topic, std::string_view payload)
    {
        mosquitto_publish(mosq, nullptr, topic.c_str(), int(payload.size()), payload.data(), atLeastOnce, true);
    }

    MqttOptions options;
    std::string status;
    std::string state;
    std::string available;
    mosquitto* mosq = nullptr;
    std::mutex mutex;  // what follows, and the order of what is sent
    bool online = false;
    PresentChange change;
    std::string lastStatus;
    std::string lastState;
};

PresentMqttPublisher::PresentMqttPublisher(const MqttOptions& options) : client_(std::make_unique<Client>(options))
{
}

PresentMqttPublisher::~PresentMqttPublisher() = default;

void PresentMqttPublisher::publish(const PresentState& present, const std::string& statusJson, const RoundFacts&)
{
    Client& client = *client_;
    const std::string stateName(published::formatOf(publishedStateOf(present)).name);
    const std::lock_guard lock(client.mutex);
    const bool statusChanged = client.change.take(statusJson);
    const bool stateChanged = stateName != client.lastState;
    client.lastStatus = statusJson;
    client.lastState = stateName;
    // While the broker is away the present waits here; it is sent once the broker is back.
    if (!client.online)
        return;
    if (statusChanged)
        client.send(client.status, statusJson);
    if (stateChanged)
        client.send(client.state, stateName);
}

} // namespace kep
