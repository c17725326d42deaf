// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lightning safety log as the site prints it for its file: A4 portrait
// pages of vector text with the window, the rules, how well the warnings
// warned, the stop episodes, the approach alarms, the warning periods, the
// data gaps, page numbers, and lines for the check and the signature.

#include "safety/safety_record.h"

#include <QByteArray>
#include <QString>

namespace kep {

// The PDF file of `record`, whose readings came from the archive folder
// `Ilocval` (as typed). Drawn with Qt's PDF writer, so a QGuiApplication
// must run. Throws Failure when the writer cannot draw it.
QByteArray safetyLogPdf(const SafetyRecord& record, const QString& Ilocval);

} // namespace kep
