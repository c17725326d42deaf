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
    explicit WindowsSound(QString file) : file_(std::move(file)) {}

    void play() override
    {
        const std::wstring path = QDir::toNativeSeparators(file_).toStdWString();
        if (file_.isEmpty() || !PlaySoundW(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT))
            QApplication::beep();
    }

private:
    QString file_;
};

} // namespace

std::unique_ptr<AlarmSound> systemAlarmSound(QString file)
{
    return std::make_unique<WindowsSound>(std::move(file));
}

} // namespace kep
