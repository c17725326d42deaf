// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the storm viewer is told what to show: the archive folder, a
// calendar that marks the days with a day file and selects a range of them,
// the window's ends to the minute as typed ("2014-03-06 14:00"), the quick
// windows with the folder's latest day, and the read's progress with its
// cancel. A folder typed (Enter) or chosen (Browse) anew shows its latest
// day; the calendar shows the month of the window, or of the latest day
// file when the window's days have none.

#include "archive/instant.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <set>

class QCalendarWidget;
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
    // The last of them; nothing when the folder has no day file.
    std::optional<std::int64_t> latestDay() const;
    // The latest day, 00:00 to 24:00; nothing when the folder has no day file.
    std::optional<TimeWindow> latestDayWindow() const;
    // Shows the latest day (Latest day, Alt+L); false when the folder has no day file.
    bool showLatestDay();

    // The window's ends as they stand in the two fields (the last ends
    // given when a field holds no date and time).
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
    // What the chooser cannot do, for the window's message line.
    void told(const QString& text);

private:
    void browse();
    // Shows `folder` and marks its days, keeping the window.
    void setFolderMarks(const QString& folder);
    // The folder typed or chosen: its latest day when it is a new one, else the window.
    void enterFolder(const QString& folder);
    void requestShow();
    void showQuick(const std::optional<TimeWindow>& window);
    void calendarChose(bool extend);
    // The field's text read into its end; false, and the field marked, when it names no minute.
    bool readEnd(QLineEdit& field, Instant& end);
    void showMonthOfFiles();
    void markDays();

    QLineEdit* folder_ = nullptr;
    QCalendarWidget* calendar_ = nullptr;
    QLineEdit* from_ = nullptr;
    QLineEdit* to_ = nullptr;
    TimeWindow window_;             // the ends the fields last held as a minute
    QString folderOfWindow_;        // the folder the window was given or shown for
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
