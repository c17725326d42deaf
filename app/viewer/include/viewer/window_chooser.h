// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the storm viewer is told what to show: the archive folder, a
// calendar that marks the days with a day file and selects a range of them,
// the window's ends to the minute, the quick windows, and the read's
// progress with its cancel.

#include "archive/instant.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <set>

class QCalendarWidget;
class QDateTimeEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace kep {

// Asks the user for a folder, starting at `current`; empty text when cancelled.
using ArchiveFolderChooser = std::function<QString(QWidget* parent, const QString& current)>;
// The local date and time now, as the quick windows count from it.
using Clock = std::function<CalendarTime()>;

class WindowChooser : public QWidget {
    Q_OBJECT

public:
    explicit WindowChooser(QWidget* parent = nullptr);

    QString folder() const;
    // Shows `folder` and marks the days its day files are named after.
    void setFolder(const QString& folder);
    // The days marked, as day numbers (archive/instant.h).
    const std::set<std::int64_t>& daysWithFiles() const { return daysWithFiles_; }

    // The window's ends as they stand in the two fields.
    TimeWindow window() const;
    void setWindow(TimeWindow window);

    void setFolderChooser(ArchiveFolderChooser chooser) { chooseFolder_ = std::move(chooser); }
    void setClock(Clock clock) { now_ = std::move(clock); }

    // While a read runs: its progress shows and it may be cancelled.
    void setReading(bool reading);
    void setProgress(int done, int total);

    QCalendarWidget* calendar() const { return calendar_; }

signals:
    // "Show" or a quick window: read `folder` over `window`.
    void showRequested(const QString& folder, kep::TimeWindow window);
    void cancelRequested();

private:
    void browse();
    void requestShow();
    void showQuick(const std::optional<TimeWindow>& window);
    void calendarChose(bool extend);
    void markDays();

    QLineEdit* folder_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QDateTimeEdit* from_ = nullptr;
    QDateTimeEdit* to_ = nullptr;
    QPushButton* show_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QProgressBar* progress_ = nullptr;
    ArchiveFolderChooser chooseFolder_;
    Clock now_;
    std::set<std::int64_t> daysWithFiles_;
    std::int64_t rangeAnchor_ = 0;  // the day a Shift-selection extends from
    bool settingDate_ = false;      // the calendar is being set, not chosen on
};

} // namespace kep
