// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Follow's alarms: at each change of the present that reaches people
// (live/present_events.h), a row in the Alarms tab, a desktop notification
// titled by the event with the strip's sentence, and a sound unless muted.
// It works the form's Alarms tab, Acknowledge alarms and Mute sound, and
// Ctrl+K in the window.

#include "viewer/alarm_list.h"
#include "viewer/alarm_outputs.h"

#include "live/present_events.h"
#include "live/present_state.h"

#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace kep {

struct ViewerForm;

// "Storm approaching", "Approach ended", "Stop", "All clear", "Detector
// silent", "Detector back".
QString alarmTitle(PresentEvent event);

class FollowAlarms : public QObject {
    Q_OBJECT

public:
    // Tells `form`'s Alarms tab, `notifier` and `sound`; Ctrl+K in `window` acknowledges.
    FollowAlarms(ViewerForm& form, QWidget* window, std::unique_ptr<AlarmNotifier> notifier,
                 std::unique_ptr<AlarmSound> sound);

    // Replace the desktop's, for a test.
    void setNotifier(std::unique_ptr<AlarmNotifier> notifier) { notifier_ = std::move(notifier); }
    void setSound(std::unique_ptr<AlarmSound> sound) { sound_ = std::move(sound); }

    // `event` came at the round whose present is `present`.
    void tell(kep::PresentEvent event, const kep::PresentState& present);
    // The sound only: the notification and the list stay. Shown in Mute sound; no mutedChanged.
    void setMuted(bool muted);

signals:
    // By Mute sound.
    void mutedChanged(bool muted);

private:
    ViewerForm& form_;
    std::unique_ptr<AlarmNotifier> notifier_;
    std::unique_ptr<AlarmSound> sound_;
    bool muted_ = false;
};

} // namespace kep
