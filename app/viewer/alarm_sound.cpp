// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/alarm_outputs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace kep {

QString alarmSoundPath()
{
    const QString program = QCoreApplication::applicationDirPath();
    // KEP_DATA_FROM_BIN: the installed data folder, relative to the installed program's folder.
    for (const QString& folder : {program + QStringLiteral("/" KEP_DATA_FROM_BIN), program}) {
        const QString path = folder + QStringLiteral("/KEP_alarm.wav");
        if (QFileInfo(path).isFile())
            return QFileInfo(path).canonicalFilePath();
    }
    return {};
}

} // namespace kep
