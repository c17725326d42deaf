// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/window_chooser.h"

#include "viewer/calendar_days.h"
#include "viewer/calendar_marks.h"
#include "viewer/minute_text.h"
#include "viewer/spoken_text.h"

#include "actions/local_clock.h"
#include "actions/relative_window.h"

#include <QAbstractButton>
#include <QCalendarWidget>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace kep {

namespace {

// A field of one end of the window, typed as "2014-03-06 14:00"; Enter shows the window.
QLineEdit* minuteField(QWidget* parent, const char* name, const QString& accessibleName)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(QStringLiteral("2014-03-06 14:00"));
    field->setMaxLength(16);
    field->setToolTip(accessibleName + QStringLiteral(", to the minute, typed as 2014-03-06 14:00; Enter shows the window"));
    return field;
}

// Remembers the keyboard modifiers of the calendar's last key press or
// click, which its selection signal does not carry.
class ModifierWatch : public QObject {
public:
    using QObject::QObject;
    Qt::KeyboardModifiers last = Qt::NoModifier;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            last = static_cast<QInputEvent*>(event)->modifiers();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

WindowChooser::WindowChooser(QWidget* parent)
    : QWidget(parent),
      chooseFolder_([](QWidget* owner, const QString& current) {
          return QFileDialog::getExistingDirectory(owner, QStringLiteral("Archive folder"), current);
      }),
      now_(localNow)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    column->addWidget(new QLabel(QStringLiteral("Archive folder"), this));
    auto* folderRow = new QHBoxLayout;
    folder_ = new QLineEdit(this);
    folder_->setObjectName(QStringLiteral("folder"));
    folder_->setAccessibleName(QStringLiteral("Archive folder"));
    folder_->setToolTip(QStringLiteral("The folder of the detector's day files; Enter shows its latest day, or the "
                                       "window for the folder shown"));
    connect(folder_, &QLineEdit::editingFinished, this, [this] {
        if (folder_->text() != folderOfWindow_)
            setFolderMarks(folder_->text());
    });
    connect(folder_, &QLineEdit::returnPressed, this, [this] { enterFolder(folder_->text()); });
    folderRow->addWidget(folder_, 1);
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), this);
    browse->setObjectName(QStringLiteral("browse"));
    browse->setAccessibleName(QStringLiteral("Browse"));
    browse->setToolTip(QStringLiteral("Choose the archive folder and show its latest day (Alt+B)"));
    connect(browse, &QPushButton::clicked, this, &WindowChooser::browse);
    folderRow->addWidget(browse);
    column->addLayout(folderRow);

    readCalendarDaysByTheirTips();
    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("calendar"));
    calendar_->setAccessibleName(QStringLiteral("Calendar"));
    calendar_->setGridVisible(false);
    calendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar_->setToolTip(QStringLiteral("Days in bold have a day file. Arrows choose a day, Shift+arrows or "
                                         "Shift+click extend the range, Enter or a double-click shows it"));
    auto* modifiers = new ModifierWatch(calendar_);
    for (QTableView* days : calendar_->findChildren<QTableView*>()) {
        days->installEventFilter(modifiers);
        days->setAccessibleName(QStringLiteral("Calendar"));
        // The style draws no focus of its own on the days: a ring shows where the keys act.
        days->setStyleSheet(QStringLiteral("QTableView { border: 2px solid transparent; }"
                                           "QTableView:focus { border: 2px solid palette(highlight); }"));
    }
    // The month and year buttons follow the keys of the days.
    const std::pair<const char*, const char*> pageTips[] = {
        {"qt_calendar_prevmonth", "Previous month (Page Up on the days)"},
        {"qt_calendar_nextmonth", "Next month (Page Down on the days)"},
        {"qt_calendar_monthbutton", "Choose the month (Page Up and Page Down on the days)"},
        {"qt_calendar_yearbutton", "Choose the year (twelve times Page Up or Page Down on the days)"},
    };
    for (const auto& [name, tip] : pageTips)
        if (auto* button = calendar_->findChild<QAbstractButton*>(QLatin1String(name)))
            button->setToolTip(QLatin1String(tip));
    connect(calendar_, &QCalendarWidget::selectionChanged, this, [this, modifiers] {
        if (!settingDate_)
            calendarChose(modifiers->last & Qt::ShiftModifier);
    });
    connect(calendar_, &QCalendarWidget::activated, this, &WindowChooser::requestShow);
    connect(calendar_, &QCalendarWidget::currentPageChanged, this, &WindowChooser::markDays);
    // Room for the focus ring around the days, which the calendar's own size leaves out.
    calendar_->setMinimumHeight(calendar_->sizeHint().height() + 8);
    column->addWidget(calendar_);

    auto* ends = new QFormLayout;
    from_ = minuteField(this, "from", QStringLiteral("From"));
    to_ = minuteField(this, "to", QStringLiteral("To"));
    ends->addRow(QStringLiteral("From"), from_);
    ends->addRow(QStringLiteral("To"), to_);
    for (QLineEdit* field : {from_, to_}) {
        connect(field, &QLineEdit::textEdited, this, [this, field] {
            Instant& end = field == from_ ? window_.t_start : window_.t_end;
            if (readEnd(*field, end))
                markDays();
        });
        connect(field, &QLineEdit::returnPressed, this, &WindowChooser::requestShow);
    }
    column->addLayout(ends);

    const struct {
        const char* name;
        const char* text;
        const char* accessible;
        const char* tip;
        std::function<std::optional<TimeWindow>(const CalendarTime&)> window;
    } quick[] = {
        {"today", "&Today", "Today", "Today from 00:00 to 24:00 (Alt+T)",
         [](const CalendarTime& now) { return dayWindow("today", now); }},
        {"yesterday", "&Yesterday", "Yesterday", "Yesterday from 00:00 to 24:00 (Alt+Y)",
         [](const CalendarTime& now) { return dayWindow("yesterday", now); }},
        {"last24h", "Last &24 h", "Last 24 h", "The 24 hours up to this minute (Alt+2)",
         [](const CalendarTime& now) { return lastWindow("24h", now); }},
        {"last7days", "Last &7 days", "Last 7 days", "The 7 days up to this minute (Alt+7)",
         [](const CalendarTime& now) { return lastWindow("7d", now); }},
        {"latestDay", "&Latest day", "Latest day", "The folder's latest day file, 00:00 to 24:00 (Alt+L)",
         [this](const CalendarTime&) { return latestDayWindow(); }},
    };
    auto* quickGrid = new QGridLayout;
    for (int i = 0; i < int(std::size(quick)); ++i) {
        auto* button = new QPushButton(QLatin1String(quick[i].text), this);
        button->setObjectName(QLatin1String(quick[i].name));
        button->setAccessibleName(QLatin1String(quick[i].accessible));
        button->setToolTip(QLatin1String(quick[i].tip));
        connect(button, &QPushButton::clicked, this,
                [this, window = quick[i].window] { showQuick(window(now_())); });
        quickGrid->addWidget(button, i / 2, i % 2);
    }
    column->addLayout(quickGrid);

    auto* readRow = new QHBoxLayout;
    show_ = new QPushButton(QStringLiteral("&Show"), this);
    show_->setObjectName(QStringLiteral("show"));
    show_->setAccessibleName(QStringLiteral("Show"));
    show_->setToolTip(QStringLiteral("Read the folder over the window and show it (Alt+S, or Enter in From or To)"));
    connect(show_, &QPushButton::clicked, this, &WindowChooser::requestShow);
    cancel_ = new QPushButton(QStringLiteral("&Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAccessibleName(QStringLiteral("Cancel reading"));
    cancel_->setToolTip(QStringLiteral("Stop reading: the views keep what they showed (Alt+C)"));
    cancel_->setEnabled(false);
    connect(cancel_, &QPushButton::clicked, this, &WindowChooser::cancelRequested);
    readRow->addWidget(show_);
    readRow->addWidget(cancel_);
    column->addLayout(readRow);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progress"));
    progress_->setAccessibleName(QStringLiteral("Reading progress"));
    progress_->setFormat(QStringLiteral("%v of %m files read"));
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    column->addWidget(progress_);
    column->addStretch(1);

    setWindow(*dayWindow("today", now_()));
}

QString WindowChooser::folder() const
{
    return folder_->text();
}

void WindowChooser::setFolder(const QString& folder)
{
    folderOfWindow_ = folder;
    setFolderMarks(folder);
}

void WindowChooser::setFolderMarks(const QString& folder)
{
    if (folder_->text() != folder)
        folder_->setText(folder);
    daysWithFiles_ = daysOfDayFiles(folder);
    showMonthOfFiles();
    markDays();
}

std::optional<std::int64_t> WindowChooser::latestDay() const
{
    return daysWithFiles_.empty() ? std::nullopt : std::optional(*daysWithFiles_.rbegin());
}

std::optional<TimeWindow> WindowChooser::latestDayWindow() const
{
    const std::optional<std::int64_t> day = latestDay();
    if (!day)
        return std::nullopt;
    return TimeWindow{Instant{*day * secondsPerDay}, Instant{(*day + 1) * secondsPerDay}};
}

bool WindowChooser::showLatestDay()
{
    const std::optional<TimeWindow> latest = latestDayWindow();
    showQuick(latest);
    return bool(latest);
}

TimeWindow WindowChooser::window() const
{
    return window_;
}

void WindowChooser::setWindow(TimeWindow window)
{
    // The fields hold whole minutes.
    const auto minute = [](Instant t) { return Instant{t.seconds - ((t.seconds % 60) + 60) % 60}; };
    window_ = {minute(window.t_start), minute(window.t_end)};
    for (QLineEdit* field : {from_, to_}) {
        field->setText(minuteText(field == from_ ? window_.t_start : window_.t_end));
        field->setStyleSheet(QString());
    }
    settingDate_ = true;
    calendar_->setSelectedDate(dateOfDay(dayNumberOf(window.t_start)));
    settingDate_ = false;
    rangeAnchor_ = dayNumberOf(window.t_start);
    showMonthOfFiles();
    markDays();
}

bool WindowChooser::readEnd(QLineEdit& field, Instant& end)
{
    const std::optional<Instant> typed = minuteOfText(field.text().trimmed().toStdString());
    // A field that names no minute is framed red until it does.
    field.setStyleSheet(typed ? QString() : QStringLiteral("QLineEdit { border: 2px solid #b00020; }"));
    if (typed)
        end = *typed;
    return bool(typed);
}

void WindowChooser::setReading(bool reading)
{
    cancel_->setEnabled(reading);
    // Busy until the files are counted; after the read, the files it read.
    if (reading) {
        progress_->setRange(0, 0);
        progress_->setTextVisible(false);
        describeAccessibly(*progress_, QStringLiteral("Reading"));
    } else if (progress_->maximum() == 0) {
        progress_->setRange(0, 1);
        progress_->setValue(0);
        describeAccessibly(*progress_, QString());
    }
}

void WindowChooser::setProgress(int done, int total)
{
    progress_->setRange(0, std::max(1, total));
    progress_->setValue(done);
    progress_->setTextVisible(true);
    describeAccessibly(*progress_, progress_->text());
}

void WindowChooser::browse()
{
    const QString chosen = chooseFolder_(this, folder_->text());
    if (!chosen.isEmpty())
        enterFolder(chosen);
}

void WindowChooser::enterFolder(const QString& folder)
{
    const bool anew = folder != folderOfWindow_;
    setFolderMarks(folder);
    if (anew && showLatestDay())
        return;
    requestShow();
}

void WindowChooser::requestShow()
{
    for (QLineEdit* field : {from_, to_}) {
        if (!readEnd(*field, field == from_ ? window_.t_start : window_.t_end)) {
            field->setFocus(Qt::OtherFocusReason);
            emit told(field->accessibleName() + QStringLiteral(": \"") + field->text()
                      + QStringLiteral("\" is no date and time to the minute, as 2014-03-06 14:00"));
            return;
        }
    }
    folderOfWindow_ = folder_->text();
    emit showRequested(folder_->text(), window_);
}

void WindowChooser::showQuick(const std::optional<TimeWindow>& window)
{
    if (!window)
        return;
    setWindow(*window);
    requestShow();
}

void WindowChooser::calendarChose(bool extend)
{
    const std::optional<std::int64_t> day = dayOfDate(calendar_->selectedDate());
    if (!day)
        return;
    if (!extend)
        rangeAnchor_ = *day;
    const std::int64_t first = std::min(rangeAnchor_, *day);
    const std::int64_t last = std::max(rangeAnchor_, *day);
    window_ = {Instant{first * secondsPerDay}, Instant{(last + 1) * secondsPerDay}};
    for (QLineEdit* field : {from_, to_}) {
        field->setText(minuteText(field == from_ ? window_.t_start : window_.t_end));
        field->setStyleSheet(QString());
    }
    markDays();
}

void WindowChooser::showMonthOfFiles()
{
    const std::optional<std::int64_t> latest = latestDay();
    if (!latest || !(window_.t_start < window_.t_end))
        return;
    const auto first = daysWithFiles_.lower_bound(dayNumberOf(window_.t_start));
    if (first != daysWithFiles_.end() && *first <= dayNumberOf(Instant{window_.t_end.seconds - 1}))
        return;
    const QDate date = dateOfDay(*latest);
    calendar_->setCurrentPage(date.year(), date.month());
}

void WindowChooser::markDays()
{
    markCalendarDays(*calendar_, daysWithFiles_, window());
}

} // namespace kep
