// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A status line of the form (`Wstatus`, `Fstatus`): one line of text on its
// own background in a sunken frame; it takes no focus. After an unexpected
// failure the text stays as the action left it, drawn in dark red behind a
// warning sign, and the reason is in the line's tooltip and accessible
// description until the action sets its next status. After the action's
// success the line holds the chart the action drew: a double-click, or the
// accessible press action, asks to open it in the storm viewer.

#include "chart_interface/drawn_chart.h"

#include <QLabel>
#include <QString>

#include <optional>

namespace kep {

class StatusLine : public QLabel {
    Q_OBJECT

public:
    // `description` tells assistive tools which line this is.
    StatusLine(const QString& description, const QColor& background, QWidget* parent);

    // Replaces the text, and clears the failed mark.
    void showStatus(const QString& text);
    // Marks the line as failed, keeping its text; `reason` says what went wrong.
    void markFailed(const QString& reason);
    bool failed() const { return failed_; }

    // The chart of the action's last success, or nothing (before a success,
    // while the action runs, after a refusal or failure). While a chart is
    // held the tooltip tells what a double-click does.
    void holdChart(std::optional<DrawnChart> drawn);
    const std::optional<DrawnChart>& heldChart() const { return drawn_; }

    // Asks to open the held chart in the storm viewer; false when there is none.
    bool openInViewer();

signals:
    void viewerRequested(const kep::DrawnChart& drawn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString description_;
    QPalette plainColours_;  // the colours while no failure is marked
    int plainIndent_;
    bool failed_ = false;
    std::optional<DrawnChart> drawn_;
};

} // namespace kep
