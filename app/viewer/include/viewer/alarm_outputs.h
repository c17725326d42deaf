// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where Follow's alarms go besides the Alarms tab: a desktop notification
// and a sound. Each behind a small interface, so that a test hands in its own
// and the program the desktop's.

#include <QString>

#include <memory>

class QWidget;

namespace kep {

class AlarmNotifier {
public:
    virtual ~AlarmNotifier() = default;
    virtual void notify(const QString& title, const QString& body) = 0;
};

class AlarmSound {
public:
    virtual ~AlarmSound() = default;
    // Starts the sound and returns at once.
    virtual void play() = 0;
};

// A message from the system tray's icon (QSystemTrayIcon), with `window`'s
// icon; nothing where the desktop has no tray.
std::unique_ptr<AlarmNotifier> trayNotifier(QWidget* window);

// The sound file `file` (alarmSoundPath for the one shipped), played as the
// platform plays a sound file (alarm_sound_windows.cpp, alarm_sound_posix.cpp);
// the desktop's beep when `file` is empty or nothing plays it.
std::unique_ptr<AlarmSound> systemAlarmSound(QString file);

// "KEP_alarm.wav" in the installed data folder, or beside the program; empty
// when neither holds it.
QString alarmSoundPath();

} // namespace kep
