// SPDX-License-Identifier: GPL-3.0-or-later
// The alarm sound on Linux: the first sound file player on PATH, PipeWire's,
// PulseAudio's or ALSA's, started on its own, the file its one argument.
#include "viewer/alarm_outputs.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>

namespace kep {

namespace {

class PlayerSound : public AlarmSound {
public:
    explicit PlayerSound(QString file) : file_(std::move(file)) {}

    void play() override
    {
        if (!file_.isEmpty()) {
            for (const char* player : {"pw-play", "paplay", "aplay"}) {
                const QString program = QStandardPaths::findExecutable(QLatin1String(player));
                // Detached: the window never waits for the sound, and no shell reads the path.
                if (!program.isEmpty() && QProcess::startDetached(program, {file_}))
                    return;
            }
        }
        QApplication::beep();
    }

private:
    QString file_;
};

} // namespace

std::unique_ptr<AlarmSound> systemAlarmSound(QString file)
{
    return std::make_unique<PlayerSound>(std::move(file));
}

} // namespace kep
