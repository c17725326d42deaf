// SPDX-License-Identifier: GPL-3.0-or-later
// A detector for the tests that run kep-plot watch from a script:
//   kep-detector-writer FOLDER [--history SECONDS [--close-flash-ago S]]
// logs into FOLDER a reading a second at the wall clock's second, each line
// whole, read as UTC (the watch beside it runs with TZ=UTC): first one for
// each of the SECONDS (default 0) before now, then one as each second
// comes. A storm stays in the distance: every seventh reading has a flash,
// from 45 km at the history's start coming in to 20 km at its end and
// staying there, bearing 225, at level 1, then 2 in the history's second
// half. With --close-flash-ago, the reading S seconds before now has a close
// flash, 5 km away. Standard input: a line "flash" makes the next reading's
// flash a close one; "ahead N" logs the next N seconds' readings at once,
// dated ahead of the clock as a detector's clock running ahead would, so
// that a test sees minutes pass without waiting for them; "quit" ends it.
// Prints "close flash T" for each close flash of the history, then "history
// to T" once the history is written, "close flash T" for each close flash
// after and "ahead to T" once the readings ahead are written, T as
// YYYY-MM-DD hh:mm:ss.

#include "test_support/detector_log.h"

#include "archive/instant.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace kep;

std::string timeText(Instant t)
{
    return formatInstant(t, "%Y-%m-%d %H:%M:%S").toStdString();
}

class StormLog {
public:
    StormLog(const QString& folder, Instant from, Instant until) : log_(folder), from_(from), until_(until) {}

    void add(Instant t, bool close)
    {
        test::Reading reading;
        const std::int64_t span = std::max<std::int64_t>(1, until_.seconds - from_.seconds);
        const std::int64_t into = std::min(t.seconds - from_.seconds, span);
        reading.level = into * 2 < span ? "1" : "2";
        if (close) {
            reading.distance[0] = "500";
        } else if (t.seconds % 7 == 0) {
            // In hundredths of a km, as the detector logs them.
            reading.distance[0] = std::to_string(4500 - 2500 * into / span);
        }
        reading.direction[0] = "225";
        log_.add(t, reading);
        log_.writeAll();
    }

private:
    test::DetectorLog log_;
    Instant from_;
    Instant until_;
};

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::vector<int> numbers;  // the history's seconds, then how long ago its close flash was
    bool sound = arguments.size() == 1 || (arguments.size() == 3 && arguments[1] == "--history")
                 || (arguments.size() == 5 && arguments[1] == "--history" && arguments[3] == "--close-flash-ago");
    for (std::size_t i = 2; sound && i < arguments.size(); i += 2) {
        const std::string& text = arguments[i];
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        sound = error == std::errc() && end == text.data() + text.size() && number > 0;
        numbers.push_back(number);
    }
    const int history = numbers.empty() ? 0 : numbers[0];
    const std::optional<int> closeAgo = numbers.size() > 1 ? std::optional(numbers[1]) : std::nullopt;
    if (!sound || closeAgo > history) {
        std::cerr << "usage: kep-detector-writer FOLDER [--history SECONDS [--close-flash-ago S]]\n";
        return 64;
    }
    const Instant start = test::wallNow();
    StormLog log(QString::fromStdString(arguments[0]), Instant{start.seconds - history}, start);
    for (Instant t{start.seconds - history}; t.seconds < start.seconds; t.seconds += 1) {
        const bool close = closeAgo && t.seconds == start.seconds - *closeAgo;
        log.add(t, close);
        if (close)
            std::cout << "close flash " << timeText(t) << std::endl;
    }
    std::cout << "history to " << timeText(Instant{start.seconds - 1}) << std::endl;

    std::atomic<bool> closeNext = false;
    std::atomic<int> aheadAsked = 0;
    std::atomic<bool> quit = false;
    std::thread commands([&] {
        std::string line;
        while (std::getline(std::cin, line) && line != "quit") {
            int seconds = 0;
            if (line == "flash")
                closeNext = true;
            else if (line.starts_with("ahead ")
                     && std::from_chars(line.data() + 6, line.data() + line.size(), seconds).ec == std::errc()
                     && seconds > 0)
                aheadAsked = seconds;
        }
        quit = true;
    });
    Instant last{start.seconds - 1};
    while (!quit) {
        if (const int ahead = aheadAsked.exchange(0); ahead > 0) {
            for (int i = 0; i < ahead; ++i) {
                last.seconds += 1;
                log.add(last, false);
            }
            std::cout << "ahead to " << timeText(last) << std::endl;
        }
        const Instant now = test::wallNow();
        if (now.seconds > last.seconds) {
            const bool close = closeNext.exchange(false);
            log.add(now, close);
            if (close)
                std::cout << "close flash " << timeText(now) << std::endl;
            last = now;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    commands.join();
    return 0;
}
