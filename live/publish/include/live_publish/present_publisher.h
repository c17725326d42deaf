// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the watch hands the present each round: the HTTP server and the MQTT
// client are publishers. A publisher renders what it is handed; it owns no
// timer and reads nothing of the archive.

#include "live/present_state.h"

#include <cstdint>
#include <string>

namespace kep {

// What the watch knows of a round beyond the present.
struct RoundFacts {
    std::int64_t everySeconds = 60;  // the watch's period: a page counts a lost contact in rounds
    double durationSeconds = 0;      // the round's work up to its publishing, in seconds
    bool archiveReadable = true;     // the archive folder could be listed (LiveUpdate::files)
    bool chartsRedrawn = false;      // the live charts were written again this round
};

class PresentPublisher {
public:
    virtual ~PresentPublisher() = default;

    // Once per round, after the status file is written, from the watch's
    // thread. `statusJson` is that file's text (live/live_status_file.h),
    // with whatever members the watch adds. Returns at once: it never waits
    // for a client, a broker or the network.
    virtual void publish(const PresentState& present, const std::string& statusJson, const RoundFacts& round) = 0;
};

} // namespace kep
