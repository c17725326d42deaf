// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the picture tools share: typing a form into the window, and saving a
// picture of a widget once it is on screen.

#include "plotter/main_window.h"

#include <QString>

#include <initializer_list>

class QWidget;

namespace kep {

// An entry of the window's form, by its object name, and the text typed into it.
struct FormEntry {
    const char* entry;
    QString text;
};

// Types each entry's text into the window's form.
void fillIn(MainWindow& window, std::initializer_list<FormEntry> entries);

// Runs the event loop until a picture of `widget` is saved to `picture`,
// once the window system has had a moment to map and draw it; 0 if the
// picture was written, 1 (after saying so) if not.
int savePictureWhenShown(QWidget& widget, const QString& picture);

} // namespace kep
