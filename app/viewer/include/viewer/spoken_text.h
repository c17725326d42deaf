// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that tell the state or a value, as assistive tools read them: the
// widget keeps its accessible name (what it is, "Present") and its
// accessible description equal to the text it shows, and each change is
// announced with Qt's accessibility event, which the platform's bridge
// (AT-SPI on Linux) passes on as a change of the accessible description.

#include <QString>

class QLabel;
class QWidget;

namespace kep {

// Shows `text` on `label`, its accessible description kept equal to it.
void showSpokenText(QLabel& label, const QString& text);

// `widget`'s accessible description becomes `text`, announced when it changed.
void describeAccessibly(QWidget& widget, const QString& text);

// The text of rich text (HTML) as a screen reader would read it, without markup.
QString plainTextOf(const QString& richText);

} // namespace kep
