// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm viewer's controls, and the help that lists them over the window
// (F1).

#include <QWidget>

#include <array>

class QLabel;

namespace kep {

// One thing the user can do: with the mouse, and with the keys.
struct ViewerControl {
    const char* what;
    const char* mouse;
    const char* keys;
};

inline constexpr std::array<ViewerControl, 17> viewerControls{{
    {"Zoom the time axis", "Wheel on a view, around the pointer", "+ and - on a view"},
    {"Pan the time axis", "Drag on a time view", "Left and Right on a view"},
    {"Zoom the distance axis", "Ctrl+wheel on the flash distances", "Up and Down on the flash distances"},
    {"The whole window again", "Double-click on a view", "Home on a view"},
    {"Readings at a time", "Rest the pointer on a time view (on a mark: its reading)", ""},
    {"Move between the controls", "", "Tab and Shift+Tab"},
    {"Choose a day", "Click it in the calendar", "Arrows in the calendar"},
    {"Choose several days", "Shift+click the last", "Shift+arrows in the calendar"},
    {"Show the window", "Show, or double-click a day", "Alt+S, Enter in the calendar or the folder"},
    {"Quick windows", "Today, Yesterday, Last 24 h, Last 7 days", "Alt+T, Alt+Y, Alt+2, Alt+7"},
    {"Stop reading", "Cancel", "Alt+C"},
    {"Follow the detector, for a window that ends now", "Follow", "Alt+F"},
    {"Another table", "Its tab", "Ctrl+Tab in the tables"},
    {"Copy rows as CSV", "Copy as CSV", "Ctrl+C in a table, Alt+O"},
    {"Save the tables' report", "Save report...", "Alt+R"},
    {"Save a view, or all three", "Save view...", "Ctrl+S"},
    {"This help", "Help", "F1; Esc or F1 closes it"},
}};

// The help over the whole window; a click or a key closes it.
class HelpOverlay : public QWidget {
    Q_OBJECT

public:
    explicit HelpOverlay(QWidget* window);

    // Shows the help over the window, with the focus, or hides it and gives the focus back.
    void setShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QLabel* text_ = nullptr;
    QWidget* focusBefore_ = nullptr;
};

} // namespace kep
