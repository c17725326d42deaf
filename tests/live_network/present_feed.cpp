// SPDX-License-Identifier: GPL-3.0-or-later
// A watch's publishing without the watch, for the tests that need a process:
//   kep-present-feed [--serve [ADDR:]PORT] [--chart-folder DIR]
//                    [--mqtt mqtt://HOST:PORT/PREFIX [--mqtt-discovery PREFIX]] [--every-ms N]
// publishes a round every N ms (default 1000) of a scripted present
// (scripted_present.h) on a clock that starts at 2014-03-05 14:10:00 and
// moves a second a round. Standard input names the present from the next
// round on: a line "clear", "approaching", "stop" or "unverified"; "quit" ends it. Prints
// "port N" once it listens, and at the end "slowest publish S ms": the
// longest a round's handing over took.

#include "scripted_present.h"

#include "live_http/present_http_server.h"
#include "live_mqtt/present_mqtt_publisher.h"

#include "archive/failure.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

int numberOf(const std::string& text)
{
    int n = 0;
    std::from_chars(text.data(), text.data() + text.size(), n);
    return n;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace kep;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<ServeAddress> serve;
    std::optional<MqttOptions> mqtt;
    std::optional<std::string> discovery;
    bool malformed = false;
    int everyMs = 1000;
    QString chartFolder;
    for (std::size_t i = 0; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--serve")
            serve = parseServeAddress(arguments[i + 1]);
        else if (arguments[i] == "--every-ms")
            everyMs = numberOf(arguments[i + 1]);
        else if (arguments[i] == "--mqtt") {
            const std::optional<MqttTarget> target = parseMqttAddress(arguments[i + 1]);
            malformed = malformed || !target;
            if (target) {
                mqtt.emplace();
                mqtt->target = *target;
            }
        } else if (arguments[i] == "--mqtt-discovery")
            discovery = arguments[i + 1];
        else if (arguments[i] == "--chart-folder")
            chartFolder = QString::fromStdString(arguments[i + 1]);
    }
    if ((!serve && !mqtt) || malformed || everyMs <= 0) {
        std::cerr << "usage: kep-present-feed [--serve [ADDR:]PORT] [--chart-folder DIR] [--mqtt URL "
                     "[--mqtt-discovery PREFIX]] [--every-ms N]\n";
        return 64;
    }
    std::vector<std::unique_ptr<PresentPublisher>> publishers;
    try {
        if (serve) {
            HttpServeOptions options;
            options.address = *serve;
            if (!chartFolder.isEmpty())
                for (LiveOutput chart : {LiveOutput::WarningsChart, LiveOutput::FlashesChart, LiveOutput::FlashMap})
                    options.charts.push_back({chart, liveOutputPath(chartFolder, chart)});
            auto server = std::make_unique<PresentHttpServer>(options);
            std::cout << "port " << server->port() << std::endl;
            publishers.push_back(std::move(server));
        }
        if (mqtt) {
            mqtt->discoveryPrefix = discovery;
            publishers.push_back(std::make_unique<PresentMqttPublisher>(*mqtt));
        }
    } catch (const Failure& failure) {
        std::cerr << failure.what() << '\n';
        return 2;
    }

    std::atomic<int> kind = int(test::Scripted::Clear);
    std::atomic<bool> quit = false;
    std::thread commands([&] {
        std::string line;
        test::Scripted next;
        while (std::getline(std::cin, line) && line != "quit")
            if (test::scriptedKindOf(line, next))
                kind = int(next);
        quit = true;
    });
    Instant now = *instantOf({2014, 3, 5, 14, 10, 0});
    RoundFacts round;
    round.everySeconds = std::max(1, (everyMs + 999) / 1000);
    round.chartsRedrawn = true;
    double slowest = 0;
    while (!quit) {
        const PresentState present = test::scriptedPresent(test::Scripted(kind.load()), now);
        const auto began = std::chrono::steady_clock::now();
        for (const std::unique_ptr<PresentPublisher>& publisher : publishers)
            test::publishRound(*publisher, present, round);
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
        now.seconds += 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
    }
    commands.join();
    std::cout << "slowest publish " << slowest << " ms" << std::endl;
    return 0;
}
