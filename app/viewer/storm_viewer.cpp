// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/storm_viewer.h"

#include "storm_viewer_shown.h"

#include "viewer/reading_text.h"
#include "viewer/spoken_text.h"

#include "charts/chart_factory.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QSignalBlocker>

namespace kep {

namespace {

const QString viewerTitle = QStringLiteral("KEP-5XX Storm Viewer");
const QString readingForView = QStringLiteral("Reading the archive with every column for this view...");

} // namespace

StormViewer::StormViewer(ViewerSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window), setup_(std::move(setup)), group_(work_), counter_(work_), follow_(work_)
{
    setObjectName(QStringLiteral("stormViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(viewerTitle);
    if (!setup_.settingsPath.isEmpty())
        kept_ = loadViewerSettings(setup_.settingsPath);
    rule_ = setup_.rule.over(kept_.rule);
    kept_.rule = rule_;
    kept_.track = setup_.rule.overTrack(kept_.track);

    form_.setUp(this, range_, group_, rule_);
    form_.ruleFields->setTrack(kept_.track);
    alarms_ = new FollowAlarms(form_, this, trayNotifier(this), systemAlarmSound(alarmSoundPath()));
    alarms_->setMuted(kept_.muted);
    connectParts();

    if (!kept_.folder.isEmpty())
        form_.chooser->setFolder(kept_.folder);
    if (kept_.window)
        form_.chooser->setWindow(*kept_.window);
    form_.tables->clearTables({});
    showReadout();
    resize(kept_.size);
    if (kept_.panes.width() > 0 && kept_.panes.height() > 0)
        form_.splitter->setSizes({kept_.panes.width(), kept_.panes.height()});
}

void StormViewer::connectParts()
{
    connect(form_.chooser, &WindowChooser::showRequested, this, &StormViewer::open);
    connect(form_.chooser, &WindowChooser::told, this, &StormViewer::tell);
    connect(form_.chooser, &WindowChooser::cancelRequested, this, [this] {
        if (read_)
            read_->cancel();
    });
    connect(form_.saveView, &QPushButton::clicked, this, qOverload<>(&StormViewer::saveView));
    connect(form_.printLog, &QPushButton::clicked, this, &StormViewer::tellPrinted);
    connect(form_.helpButton, &QPushButton::clicked, this, [this] { setHelpShown(true); });
    connect(&group_, &ViewGroup::drawingFailed, this, &StormViewer::tell);
    connect(form_.thresholds, &QCheckBox::toggled, this, &StormViewer::redrawFlashes);
    connect(form_.maxRange, &QDoubleSpinBox::editingFinished, this, &StormViewer::redrawFlashes);
    connect(form_.tables, &ViewTables::told, this, &StormViewer::tell);
    connect(form_.tables, &ViewTables::saveReportAsked, this, [this] {
        if (const QString text = saveReport(); !text.isEmpty())
            tell(text);
    });
    connect(form_.ruleFields, &RuleFields::ruleEdited, this, &StormViewer::setRule);
    connect(form_.ruleFields, &RuleFields::trackEdited, this, &StormViewer::setTrack);

    connect(&counter_, &TableCounter::counted, this, &StormViewer::tablesCounted);
    connect(&counter_, &TableCounter::failed, this, [this](const QString& reason) {
        form_.tables->clearTables({QStringLiteral("The tables could not be counted: ") + reason});
    });
    connect(&range_, &VisibleRange::changed, form_.tables, &ViewTables::setReach);
    connect(form_.tables, &ViewTables::rowTimeAsked, this, &StormViewer::showSpan);
    connect(&range_, &VisibleRange::pointerChanged, this, &StormViewer::showReadout);
    for (ChartView* view : {form_.warnings, form_.flashes})
        connect(view, &ChartView::cursorStepAsked, this, &StormViewer::stepCursor);

    connect(form_.follow, &QCheckBox::toggled, this, &StormViewer::setFollowing);
    connect(&follow_, &FollowController::presentChanged, this, &StormViewer::showPresent);
    connect(&follow_, &FollowController::notesChanged, this, &StormViewer::showAllNotes);
    connect(&follow_, &FollowController::grown, this, &StormViewer::growWindow);
    connect(&follow_, &FollowController::failed, this, &StormViewer::tell);
    connect(&follow_, &FollowController::roundShown, this, &StormViewer::followRoundShown);
    connect(&follow_, &FollowController::presentEvent, alarms_, &FollowAlarms::tell);
    connect(alarms_, &FollowAlarms::mutedChanged, this, [this](bool muted) {
        kept_.muted = muted;
        keepSettings();
    });

    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, qOverload<>(&StormViewer::saveView));
    connect(new QShortcut(QKeySequence::Print, this), &QShortcut::activated, this, &StormViewer::tellPrinted);
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { setHelpShown(!helpShown()); });
}

StormViewer::~StormViewer()
{
    // The read stops before its next file, sooner than the end waits for it.
    delete read_;
}

void StormViewer::setTrack(const TrackRule& track)
{
    form_.ruleFields->setTrack(track);
    if (track == kept_.track)
        return;
    kept_.track = track;
    keepSettings();
    // Follow makes the track afresh by it.
    if (following())
        setFollowing(true);
}

void StormViewer::setRule(const SafetyRule& rule)
{
    form_.ruleFields->setRule(rule);
    if (rule == rule_)
        return;
    rule_ = rule;
    kept_.rule = rule;
    keepSettings();
    // The tables, the shading and the present count by it, and W is read before the window.
    if (read_) {
        const PlotRequest& reading = read_->request();
        startRead(reading.Ilocval, {reading.t_start, reading.t_end});
    } else if (shown_ && shown_->columns == ColumnSet::All) {
        // What a read showed, from the folder kept.
        open(kept_.folder, {shown_->window.from, Instant{shown_->window.to.seconds - shown_->window.to.seconds % 60}});
    }
}

SharedSeries StormViewer::readings() const
{
    return shown_ ? shown_->series : nullptr;
}

QString StormViewer::message() const
{
    return form_.message->text();
}

QString StormViewer::readout() const
{
    return form_.readout->text();
}

void StormViewer::tell(const QString& text)
{
    showSpokenText(*form_.message, text);
}

void StormViewer::open(const QString& folder, TimeWindow window)
{
    titleFromChart_.clear();
    form_.chooser->setFolder(folder);
    form_.chooser->setWindow(window);
    startRead(folder, window);
}

bool StormViewer::openLast()
{
    if (kept_.folder.isEmpty() || !kept_.window)
        return false;
    open(kept_.folder, *kept_.window);
    return true;
}

void StormViewer::showDrawn(const DrawnChart& drawn)
{
    titleFromChart_ = QFileInfo(drawn.path).fileName();
    setWindowTitle(titleFromChart_);
    saving_.offerIn(QFileInfo(drawn.path).absolutePath());
    {
        // The action's options, without drawing what is shown now again.
        const QSignalBlocker quietThresholds(form_.thresholds);
        form_.thresholds->setChecked(drawn.flashOptions.thresholds);
        form_.maxRange->setValue(drawn.flashOptions.fixedTop.value_or(0));
    }
    const TimeRange window{drawn.t_start, drawn.t_end};
    form_.chooser->setFolder(drawn.Ilocval);
    form_.chooser->setWindow({drawn.t_start, drawn.t_end});
    showReadings(drawn.series, drawn.kind == ChartKind::Warnings ? ColumnSet::Warnings : ColumnSet::Flashes, window,
                 {});
    if (!drawn.Ilocval.isEmpty())
        startRead(drawn.Ilocval, {drawn.t_start, drawn.t_end});
}

void StormViewer::startRead(const QString& folder, TimeWindow window)
{
    PlotRequest request{folder, QString(), window.t_start, window.t_end, {}};
    request.options.safety = rule_;
    // A new read replaces one still running, which is cancelled and dropped.
    delete read_;
    read_ = new WindowRead(work_, request, setup_.encoding, this);
    connect(read_, &WindowRead::statusChanged, this, &StormViewer::tell);
    connect(read_, &WindowRead::progressed, form_.chooser, &WindowChooser::setProgress);
    connect(read_, &WindowRead::finished, this, &StormViewer::readEnded);
    form_.chooser->setReading(true);
    // What Follow's rounds bring meanwhile is dropped: the read shows another window once done.
    follow_.setHeld(true);
}

void StormViewer::readEnded(const ActionResult& result)
{
    WindowRead* done = read_;
    read_ = nullptr;
    const PlotRequest request = done->request();
    done->deleteLater();
    form_.chooser->setReading(false);
    follow_.setHeld(false);

    if (const std::optional<QString> unshown = unshownReadMessage(result, message())) {
        const bool refused = result.outcome == Outcome::Refused && !result.cancelled;
        tell(*unshown + (refused ? latestDayOffer(request.Ilocval) : QString()));
        return;
    }
    const TimeRange window{request.t_start, request.t_end};
    const bool sameWindow = shown_ && shown_->window == window;
    showReadings(result.readings, ColumnSet::All, window, result.notes,
                 sameWindow ? std::optional(range_.shown()) : std::nullopt);
    if (titleFromChart_.isEmpty())
        setWindowTitle(viewerTitle + QStringLiteral(" - ") + QDir(request.Ilocval).dirName());
    tellShown();
    if (readingsBetween(*shown_->series, window.from, window.to) == 0)
        tell(message() + latestDayOffer(request.Ilocval));
    kept_.folder = request.Ilocval;
    kept_.window = TimeWindow{window.from, window.to};
    keepSettings();
    offerFollow();
}

void StormViewer::offerFollow()
{
    const bool atPresent = shown_ && shown_->columns == ColumnSet::All && follow_.endsNow(shown_->window.to);
    form_.follow->setEnabled(atPresent);
    {
        const QSignalBlocker quiet(form_.follow);
        form_.follow->setChecked(atPresent);
    }
    setFollowing(atPresent);
}

void StormViewer::setFollowing(bool on)
{
    follow_.stop();
    form_.present->setVisible(on && shown_);
    if (on && shown_)
        follow_.start(kept_.folder, setup_.encoding, rule_, kept_.track, shown_->window, kept_.followSeconds);
}

void StormViewer::showPresent()
{
    if (const std::optional<PublishedState> state = follow_.presentWord())
        form_.showPresent(follow_.presentLine(), *state);
}

QStringList StormViewer::allNotes() const
{
    return shown_ ? shown_->notes + follow_.notes() : follow_.notes();
}

void StormViewer::showAllNotes()
{
    if (shown_)
        showNotes(form_.tables->notes(), allNotes());
    showPresent();
}

QString StormViewer::latestDayOffer(const QString& folder) const
{
    const WindowChooser& chooser = *form_.chooser;
    if (chooser.folder() != folder || chooser.daysWithFiles().empty())
        return {};
    const auto dayText = [](std::int64_t day) { return formatInstant(Instant{day * secondsPerDay}, "%Y-%m-%d"); };
    return QStringLiteral("\nThe folder's day files run from ") + dayText(*chooser.daysWithFiles().begin())
           + QStringLiteral(" to ") + dayText(*chooser.latestDay()) + QStringLiteral(": Alt+L shows the latest day");
}

void StormViewer::tellShown()
{
    lastShowing_ = showingLine(*shown_->series, shown_->window, !allNotes().isEmpty());
    tell(lastShowing_);
}

QString StormViewer::presentLine() const
{
    return form_.present->isVisible() || following() ? form_.present->text() : QString();
}

void StormViewer::showReadings(SharedSeries series, ColumnSet columns, TimeRange window, QStringList notes,
                               std::optional<TimeRange> keep)
{
    shown_ = std::make_unique<Shown>();
    shown_->series = std::move(series);
    shown_->columns = columns;
    shown_->window = window;
    shown_->notes = std::move(notes);
    shown_->byTime = std::make_unique<ReadingsByTime>(*shown_->series, columns, rule_.gapMinutes);
    counter_.setReadings(columns == ColumnSet::All ? shown_->series : nullptr);
    for (ChartView* view : {form_.warnings, form_.flashes, form_.map})
        view->clearChart(readingForView);
    range_.setWindow(window);
    if (keep)
        range_.show(*keep);
    drawViews();
    if (columns == ColumnSet::All)
        countTables();
    else
        form_.tables->clearTables({QStringLiteral("The tables follow once the archive is read with every column.")});
    showReadout();
    emit readingsShown();
}

void StormViewer::drawViews()
{
    const bool warnings = shown_->columns != ColumnSet::Flashes;
    const bool flashes = shown_->columns != ColumnSet::Warnings;
    if (warnings)
        form_.warnings->setChart(drawAgain(chartOf(ChartKind::Warnings)), shown_->series);
    if (flashes) {
        redrawFlashes();
        // The map's automatic range follows the visible range, as kep-plot map takes it for that range.
        DrawnChart map = chartOf(ChartKind::FlashMap);
        map.mapOptions.rangeFollowsTime = true;
        form_.map->setChart(drawAgain(map), shown_->series);
    }
}

DrawnChart StormViewer::chartOf(ChartKind kind, const FlashChartOptions& options) const
{
    return {kind, shown_->series, shown_->window.from, shown_->window.to, options, QString(), QString(), {}};
}

void StormViewer::redrawFlashes()
{
    if (!shown_ || shown_->columns == ColumnSet::Warnings)
        return;
    FlashChartOptions options;
    options.thresholds = form_.thresholds->isChecked();
    if (form_.maxRange->value() > 0)
        options.fixedTop = form_.maxRange->value();
    form_.flashes->setChart(drawAgain(chartOf(ChartKind::Flashes, options)), shown_->series);
    // The stops shaded on it are those of the tables shown.
    if (form_.tables->tables())
        countTables();
}

void StormViewer::countTables()
{
    if (shown_ && shown_->columns == ColumnSet::All)
        counter_.count(range_.window(), rule_);
}

void StormViewer::tablesCounted(const RangeTables& tables)
{
    form_.tables->showTables(tables, allNotes());
    form_.tables->setReach(range_.shown());
    const std::vector<TimeWindow> stops = stopSpans(tables);
    for (ChartView* view : {form_.warnings, form_.flashes})
        view->shadeTimes(stops);
    emit tablesShown();
}

void StormViewer::growWindow(SharedSeries readings, Instant newEnd)
{
    if (!shown_ || shown_->columns != ColumnSet::All)
        return;
    const TimeRange window{shown_->window.from, std::max(newEnd, shown_->window.to)};
    if (!readings && window == shown_->window)
        return;
    const bool newMinute = window.to.seconds / 60 != shown_->window.to.seconds / 60;
    // The status line follows the window while it tells what is shown.
    const bool telling = message() == lastShowing_;
    const TimeRange keep = shownAfterGrowth(range_.shown(), shown_->window, window);
    showReadings(readings ? std::move(readings) : shown_->series, ColumnSet::All, window, shown_->notes, keep);
    if (newMinute) {
        form_.chooser->setWindow({window.from, window.to});
        kept_.window = TimeWindow{window.from, Instant{window.to.seconds - window.to.seconds % 60}};
    }
    if (telling)
        tellShown();
}

void StormViewer::keepSettings()
{
    if (setup_.settingsPath.isEmpty())
        return;
    if (const std::optional<Failure> failure = storeViewerSettings(kept_, setup_.settingsPath))
        tell(message() + u'\n' + QString::fromStdString(failure->what()));
}

void StormViewer::closeEvent(QCloseEvent* event)
{
    kept_.size = size();
    const QList<int> panes = form_.splitter->sizes();
    kept_.panes = QSize(panes.value(0), panes.value(1));
    keepSettings();
    QWidget::closeEvent(event);
}

} // namespace kep
