// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow's alarms: at each change of the present that reaches people
// (live/present_events.h), a line in the Alarms tab, a desktop notification
// titled by the event with the strip's sentence, and a sound unless muted.

#include "viewer/alarm_list.h"
#include "viewer/alarm_outputs.h"

#include "live/present_events.h"
#include "live/present_state.h"

#include <QString>

#include <memory>

namespace kep {

// "Storm approaching", "Approach ended", "Stop", "All clear", "Detector
// silent", "Detector back".
QString alarmTitle(PresentEvent event);

class FollowAlarms {
public:
    // Tells `list`, `notifier` and `sound`.
    FollowAlarms(AlarmList& list, std::unique_ptr<AlarmNotifier> notifier, std::unique_ptr<AlarmSound> sound);

    // Replace the desktop's, for a test.
    void setNotifier(std::unique_ptr<AlarmNotifier> notifier) { notifier_ = std::move(notifier); }
    void setSound(std::unique_ptr<AlarmSound> sound) { sound_ = std::move(sound); }

    // `event` came at the round whose present is `present`.
    void tell(PresentEvent event, const PresentState& present);
    // The sound only: the notification and the list stay.
    void setMuted(bool muted) { muted_ = muted; }

private:
    AlarmList& list_;
    std::unique_ptr<AlarmNotifier> notifier_;
    std::unique_ptr<AlarmSound> sound_;
    bool muted_ = false;
};

} // namespace kep
