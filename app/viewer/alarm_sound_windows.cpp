// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sound on Windows: the system plays the file itself, without waiting.
#include "viewer/alarm_outputs.h"

#include <QApplication>
#include <QDir>

#include <string>

#include <windows.h>
#include <mmsystem.h>

namespace kep {

namespace {

class WindowsSound : public AlarmSound {
public:
    void play() override
    {
        const QString file = alarmSoundPath();
        const std::wstring path = QDir::toNativeSeparators(file).toStdWString();
        if (file.isEmpty() || !PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT))
            QApplication::beep();
    }
};

} // namespace

std::unique_ptr<AlarmSound> systemAlarmSound()
{
    return std::make_unique<WindowsSound>();
}

} // namespace kep
