// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The documents of the last round, handed from the watch's thread to the
// threads that answer: the watch swaps them in at once and never waits for
// a reader; a stream on /events waits here for the next round.

#include "live_http/present_documents.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace kep {

struct ServedDocuments {
    std::uint64_t round = 0;        // rounds published, this one included
    std::uint64_t statusRound = 0;  // the round in which the present last changed
    std::string statusJson;
    std::string metrics;
    HealthDocument health;
    std::string statusEvent;  // the "status" event of statusRound
    std::string roundEvent;   // this round's "round" event
};

class ServedPresent {
public:
    using Clock = std::chrono::steady_clock;

    void publish(std::shared_ptr<const ServedDocuments> documents);
    // Nothing before the first round.
    std::shared_ptr<const ServedDocuments> latest() const;
    // The latest documents once a round after `round` is published, or at
    // `until`; nothing once the server stops.
    std::shared_ptr<const ServedDocuments> after(std::uint64_t round, Clock::time_point until) const;
    void stop();

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable published_;
    std::shared_ptr<const ServedDocuments> documents_;
    bool stopped_ = false;
};

} // namespace kep
