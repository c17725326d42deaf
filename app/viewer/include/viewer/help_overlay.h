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

inline constexpr std::array<ViewerControl, 25> viewerControls{{
    {"Zoom the time axis", "Wheel on a view, around the pointer", "+ and - on a view"},
    {"Pan the time axis", "Drag on a time view", "Left and Right on a view"},
    {"Zoom the distance axis", "Ctrl+wheel on the flash distances", "Up and Down on the flash distances"},
    {"The whole window again", "Double-click on a view", "Home on a view"},
    {"Readings at a time", "Rest the pointer on a time view (on a mark: its reading)",
     "[ and ] on a time view: the reading before or after; Shift+[ and Shift+]: a tenth of the view"},
    {"Move between the controls", "", "Tab and Shift+Tab, out of a table too"},
    {"Choose a folder", "Browse...: its latest day is shown", "Alt+B; Enter in the folder"},
    {"Choose a day", "Click it in the calendar", "Arrows in the calendar"},
    {"Choose several days", "Shift+click the last", "Shift+arrows in the calendar"},
    {"Type the window's ends", "From and To, as 2014-03-06 14:00", "Enter in From or To shows it"},
    {"Show the window", "Show, or double-click a day", "Alt+S, Enter in the calendar, From or To"},
    {"Quick windows", "Today, Yesterday, Last 24 h, Last 7 days", "Alt+T, Alt+Y, Alt+2, Alt+7"},
    {"The folder's latest day", "Latest day", "Alt+L"},
    {"Stop reading", "Cancel", "Alt+C"},
    {"Follow the detector, for a window that ends now", "Follow", "Alt+F"},
    {"Acknowledge the alarms", "Acknowledge alarms", "Ctrl+K, Alt+K"},
    {"The alarms' sound off or on", "Mute sound", "Alt+M"},
    {"Another table", "Its tab", "Ctrl+Tab and Ctrl+Shift+Tab, Ctrl+Page Down and Ctrl+Page Up"},
    {"A row's time in the views", "Double-click the row", "Enter on the row"},
    {"Only the rows the visible range reaches", "Visible range only", "Alt+N"},
    {"Copy rows as CSV", "Copy as CSV", "Ctrl+C in a table, Alt+O"},
    {"Save the tables' report", "Save report...", "Alt+R"},
    {"Save a view, or all three", "Save view...", "Ctrl+S"},
    {"Print the window's safety log as a PDF", "Print log...", "Ctrl+P"},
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
