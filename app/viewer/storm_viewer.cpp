// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/storm_viewer.h"

#include "viewer/reading_text.h"

#include "archive/counted.h"
#include "charts/chart_factory.h"

#include <qcustomplot.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QVBoxLayout>

namespace kep {

namespace {

const QString viewerTitle = QStringLiteral("KEP-5XX Storm Viewer");
const QString readingForView = QStringLiteral("Reading the archive with every column for this view...");
// How far either side of the pointer the line under the views looks for flashes, in screen pixels.
constexpr double readoutReachPixels = 3;

QPushButton* addButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text,
                       const QString& accessibleName, const QString& tip)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(accessibleName);
    button->setToolTip(tip);
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

// The strip's colours: the present at a glance.
QString presentStyle(StopState state)
{
    switch (state) {
    case StopState::Stop: return QStringLiteral("background: #b00020; color: white;");
    case StopState::Clear: return QStringLiteral("background: #1b5e20; color: white;");
    case StopState::Unverified: return QStringLiteral("background: #f9a825; color: black;");
    }
    return {};
}

const QString viewKeys = QStringLiteral("Wheel or + and -: zoom; drag or Left and Right: pan; Home or a "
                                        "double-click: the whole window");

} // namespace

// The readings shown and what the views look up in them.
struct StormViewer::Shown {
    SharedSeries series;
    ColumnSet columns = ColumnSet::All;
    TimeRange window;
    QStringList notes;
    std::unique_ptr<ReadingsByTime> byTime;
};

StormViewer::StormViewer(ViewerSetup setup, QWidget* parent)
    : QWidget(parent, Qt::Window),
      setup_(std::move(setup)),
      group_(work_),
      counter_(work_),
      follow_(work_)
{
    setObjectName(QStringLiteral("stormViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(viewerTitle);
    if (!setup_.settingsPath.isEmpty())
        kept_ = loadViewerSettings(setup_.settingsPath);
    rule_ = setup_.rule.over(kept_.rule);
    kept_.rule = rule_;

    auto* columns = new QHBoxLayout(this);
    chooser_ = new WindowChooser(this);
    chooser_->setObjectName(QStringLiteral("chooser"));
    chooser_->setFixedWidth(chooser_->sizeHint().width() + 20);
    connect(chooser_, &WindowChooser::showRequested, this, &StormViewer::open);
    connect(chooser_, &WindowChooser::cancelRequested, this, [this] {
        if (read_)
            read_->cancel();
    });
    columns->addWidget(chooser_);

    auto* right = new QVBoxLayout;
    columns->addLayout(right, 1);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setChildrenCollapsible(false);
    right->addWidget(splitter, 1);

    auto* views = new QWidget(splitter);
    auto* viewsRow = new QHBoxLayout(views);
    viewsRow->setContentsMargins(0, 0, 0, 0);
    auto* timeColumn = new QVBoxLayout;
    const struct {
        ChartView** view;
        ChartKind kind;
        const char* name;
        const char* accessible;
        QString keys;
    } made[] = {
        {&warnings_, ChartKind::Warnings, "warningsView", "Warning levels and flags", viewKeys},
        {&flashes_, ChartKind::Flashes, "flashesView", "Flash distances",
         viewKeys + QStringLiteral("; Ctrl+wheel or Up and Down: the distance axis")},
        {&map_, ChartKind::FlashMap, "mapView", "Storm map",
         QStringLiteral("Wheel or + and -: zoom the time shown; Left and Right: move it; Home or a double-click: "
                        "the whole window")},
    };
    for (const auto& view : made) {
        *view.view = new ChartView(range_, group_, view.kind,
                                   QStringLiteral("Choose a folder and a window, then Show (F1: help)"), views);
        (*view.view)->setObjectName(QLatin1String(view.name));
        (*view.view)->setAccessibleName(QLatin1String(view.accessible));
        (*view.view)->setToolTip(view.keys);
    }
    timeColumn->addWidget(warnings_, 1);
    timeColumn->addWidget(flashes_, 1);
    viewsRow->addLayout(timeColumn, 4);
    viewsRow->addWidget(map_, 3);
    connect(&group_, &ViewGroup::drawingFailed, this, &StormViewer::tell);

    auto* lower = new QWidget(splitter);
    auto* lowerColumn = new QVBoxLayout(lower);
    lowerColumn->setContentsMargins(0, 0, 0, 0);
    readout_ = new QLabel(lower);
    readout_->setObjectName(QStringLiteral("readout"));
    readout_->setAccessibleName(QStringLiteral("Readings under the pointer"));
    readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lowerColumn->addWidget(readout_);

    auto* flashOptions = new QHBoxLayout;
    thresholds_ = new QCheckBox(QStringLiteral("Distance thres&holds"), lower);
    thresholds_->setObjectName(QStringLiteral("thresholds"));
    thresholds_->setChecked(true);
    thresholds_->setToolTip(QStringLiteral("The standard distance thresholds on the flash distances (Alt+H, or Space)"));
    flashOptions->addWidget(thresholds_);
    flashOptions->addWidget(new QLabel(QStringLiteral("Distance axis up to"), lower));
    maxRange_ = new QDoubleSpinBox(lower);
    maxRange_->setObjectName(QStringLiteral("maxRange"));
    maxRange_->setAccessibleName(QStringLiteral("Distance axis up to"));
    maxRange_->setRange(0, 100000);
    maxRange_->setDecimals(2);
    maxRange_->setSuffix(QStringLiteral(" km"));
    maxRange_->setSpecialValueText(QStringLiteral("automatic"));
    maxRange_->setToolTip(QStringLiteral("A fixed top of the flash distances' axis; 0 is automatic (Up and Down, or type it)"));
    flashOptions->addWidget(maxRange_);
    flashOptions->addStretch(1);
    connect(thresholds_, &QCheckBox::toggled, this, &StormViewer::redrawFlashes);
    connect(maxRange_, &QDoubleSpinBox::editingFinished, this, &StormViewer::redrawFlashes);
    lowerColumn->addLayout(flashOptions);

    tables_ = new ViewTables(lower);
    connect(tables_, &ViewTables::told, this, &StormViewer::tell);
    connect(tables_, &ViewTables::saveReportAsked, this, [this] {
        if (const QString text = saveReport(); !text.isEmpty())
            tell(text);
    });
    ruleFields_ = new RuleFields(tables_);
    ruleFields_->setObjectName(QStringLiteral("rule"));
    ruleFields_->setRule(rule_);
    tables_->tabs()->setCornerWidget(ruleFields_, Qt::TopRightCorner);
    connect(ruleFields_, &RuleFields::ruleEdited, this, &StormViewer::setRule);
    lowerColumn->addWidget(tables_, 1);
    splitter->addWidget(views);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);

    auto* followRow = new QHBoxLayout;
    followBox_ = new QCheckBox(QStringLiteral("&Follow"), this);
    followBox_->setObjectName(QStringLiteral("follow"));
    followBox_->setAccessibleName(QStringLiteral("Follow"));
    followBox_->setEnabled(false);
    followBox_->setToolTip(QStringLiteral("Read what the detector appends every few seconds, for a window that ends "
                                          "now (Alt+F, or Space)"));
    connect(followBox_, &QCheckBox::toggled, this, &StormViewer::setFollowing);
    followRow->addWidget(followBox_);
    present_ = new QLabel(this);
    present_->setObjectName(QStringLiteral("present"));
    present_->setAccessibleName(QStringLiteral("Present"));
    present_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    present_->setMargin(4);
    present_->setToolTip(QStringLiteral("The present: clear, or stopped with the last close flash and the all clear; "
                                        "Unverified while no reading comes"));
    present_->hide();
    followRow->addWidget(present_, 1);
    right->addLayout(followRow);
    connect(&follow_, &FollowController::presentChanged, this, &StormViewer::showPresent);
    connect(&follow_, &FollowController::notesChanged, this, &StormViewer::showAllNotes);
    connect(&follow_, &FollowController::grown, this, &StormViewer::growWindow);
    connect(&follow_, &FollowController::failed, this, &StormViewer::tell);
    connect(&follow_, &FollowController::roundShown, this, &StormViewer::followRoundShown);

    auto* bottom = new QHBoxLayout;
    QPushButton* save = addButton(bottom, this, "saveView", QStringLiteral("Save &view..."), QStringLiteral("Save view"),
                                  QStringLiteral("Save one view, or all three on one page, as PNG or PDF (Ctrl+S)"));
    connect(save, &QPushButton::clicked, this, qOverload<>(&StormViewer::saveView));
    QPushButton* helpButton = addButton(bottom, this, "helpButton", QStringLiteral("Help"), QStringLiteral("Help"),
                                        QStringLiteral("The mouse and the keys of the viewer (F1)"));
    connect(helpButton, &QPushButton::clicked, this, [this] { setHelpShown(true); });
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("message"));
    message_->setAccessibleName(QStringLiteral("Message"));
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message_->setWordWrap(true);
    bottom->addWidget(message_, 1);
    right->addLayout(bottom);

    help_ = new HelpOverlay(this);
    connect(&counter_, &TableCounter::counted, this, &StormViewer::tablesCounted);
    connect(&counter_, &TableCounter::failed, this, [this](const QString& reason) {
        tables_->clearTables({QStringLiteral("The tables could not be counted: ") + reason});
    });
    connect(&range_, &VisibleRange::changed, this, [this](TimeRange shown) { counter_.countSoon(shown, rule_); });
    connect(&range_, &VisibleRange::pointerChanged, this, &StormViewer::showReadout);

    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this, qOverload<>(&StormViewer::saveView));
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { setHelpShown(!helpShown()); });

    if (!kept_.folder.isEmpty())
        chooser_->setFolder(kept_.folder);
    if (kept_.window)
        chooser_->setWindow(*kept_.window);
    tables_->clearTables({});
    showReadout();
    resize(kept_.size);
}

StormViewer::~StormViewer()
{
    // The read stops before its next file, sooner than the end waits for it.
    delete read_;
}

void StormViewer::setRule(const SafetyRule& rule)
{
    ruleFields_->setRule(rule);
    if (rule == rule_)
        return;
    rule_ = rule;
    kept_.rule = rule;
    keepSettings();
    // The tables, the shading and the present count by it, and W is read before the window.
    if (read_) {
        PlotRequest request = read_->request();
        request.options.safety = rule_;
        startRead(request);
    } else if (shown_ && shown_->columns == ColumnSet::All) {
        // What a read showed, from the folder kept.
        open(kept_.folder, {shown_->window.from, Instant{shown_->window.to.seconds - shown_->window.to.seconds % 60}});
    }
}

ChartView& StormViewer::view(ChartKind kind)
{
    switch (kind) {
    case ChartKind::Warnings: return *warnings_;
    case ChartKind::Flashes: return *flashes_;
    case ChartKind::FlashMap: return *map_;
    }
    return *flashes_;
}

SharedSeries StormViewer::readings() const
{
    return shown_ ? shown_->series : nullptr;
}

QString StormViewer::message() const
{
    return message_->text();
}

QString StormViewer::readout() const
{
    return readout_->text();
}

void StormViewer::tell(const QString& text)
{
    message_->setText(text);
}

void StormViewer::open(const QString& folder, TimeWindow window)
{
    titleFromChart_.clear();
    chooser_->setFolder(folder);
    chooser_->setWindow(window);
    PlotRequest request{folder, QString(), window.t_start, window.t_end, {}};
    request.options.safety = rule_;
    startRead(request);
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
        const QSignalBlocker quietThresholds(thresholds_);
        thresholds_->setChecked(drawn.flashOptions.thresholds);
        maxRange_->setValue(drawn.flashOptions.fixedTop.value_or(0));
    }
    const TimeRange window{drawn.t_start, drawn.t_end};
    chooser_->setFolder(drawn.Ilocval);
    chooser_->setWindow({drawn.t_start, drawn.t_end});
    showReadings(drawn.series, drawn.kind == ChartKind::Warnings ? ColumnSet::Warnings : ColumnSet::Flashes, window,
                 {});
    if (drawn.Ilocval.isEmpty())
        return;
    PlotRequest request{drawn.Ilocval, QString(), drawn.t_start, drawn.t_end, {}};
    request.options.safety = rule_;
    startRead(request);
}

void StormViewer::startRead(const PlotRequest& request)
{
    // A new read replaces one still running, which is cancelled and dropped.
    delete read_;
    read_ = new WindowRead(work_, request, setup_.encoding, this);
    connect(read_, &WindowRead::statusChanged, this, &StormViewer::tell);
    connect(read_, &WindowRead::progressed, chooser_, &WindowChooser::setProgress);
    connect(read_, &WindowRead::finished, this, &StormViewer::readEnded);
    chooser_->setReading(true);
    // What Follow's rounds bring meanwhile is dropped: the read shows another window once done.
    follow_.setHeld(true);
}

void StormViewer::readEnded(const ActionResult& result)
{
    WindowRead* done = read_;
    read_ = nullptr;
    const PlotRequest request = done->request();
    done->deleteLater();
    chooser_->setReading(false);
    follow_.setHeld(false);

    QStringList lines;
    if (result.cancelled)
        lines.append(QStringLiteral("Reading cancelled: the views show what they showed before"));
    else if (result.outcome == Outcome::Failed)
        lines.append(failureLine(ActionKind::View, result.reason));
    else
        lines.append(message());
    if (result.outcome != Outcome::Succeeded || result.cancelled) {
        for (const QString& note : result.notes)
            lines.append(QStringLiteral("note: ") + note);
        tell(lines.join(u'\n'));
        return;
    }
    const TimeRange window{request.t_start, request.t_end};
    const bool sameWindow = shown_ && shown_->window == window;
    showReadings(result.readings, ColumnSet::All, window, result.notes,
                 sameWindow ? std::optional(range_.shown()) : std::nullopt);
    if (titleFromChart_.isEmpty())
        setWindowTitle(viewerTitle + QStringLiteral(" - ") + QDir(request.Ilocval).dirName());
    tellShown();
    kept_.folder = request.Ilocval;
    kept_.window = TimeWindow{window.from, window.to};
    keepSettings();
    offerFollow();
}

void StormViewer::offerFollow()
{
    const bool atPresent = shown_ && shown_->columns == ColumnSet::All && follow_.endsNow(shown_->window.to);
    followBox_->setEnabled(atPresent);
    {
        const QSignalBlocker quiet(followBox_);
        followBox_->setChecked(atPresent);
    }
    setFollowing(atPresent);
}

void StormViewer::setFollowing(bool on)
{
    follow_.stop();
    present_->setVisible(on && shown_);
    if (on && shown_)
        follow_.start(kept_.folder, setup_.encoding, rule_, shown_->window, kept_.followSeconds);
}

void StormViewer::showPresent()
{
    if (const std::optional<StopState> state = follow_.presentState()) {
        present_->setText(follow_.presentLine());
        present_->setStyleSheet(presentStyle(*state));
    }
}

QStringList StormViewer::allNotes() const
{
    return shown_ ? shown_->notes + follow_.notes() : follow_.notes();
}

void StormViewer::showAllNotes()
{
    if (shown_)
        showNotes(tables_->notes(), allNotes());
    showPresent();
}

void StormViewer::tellShown()
{
    const TimeRange window = shown_->window;
    const char* endPattern = window.to.seconds % 60 == 0 ? "%d/%m/%Y %H:%M" : "%d/%m/%Y %H:%M:%S";
    lastShowing_ = QStringLiteral("Showing ") + formatInstant(window.from, "%d/%m/%Y %H:%M") + QStringLiteral(" to ")
                   + formatInstant(window.to, endPattern) + QStringLiteral(": ")
                   + counted(readingsBetween(*shown_->series, window.from, window.to), QLatin1String("reading"),
                             QLatin1String("readings"))
                   + (allNotes().isEmpty() ? QString() : QStringLiteral("; see Data notes"));
    tell(lastShowing_);
}

QString StormViewer::presentLine() const
{
    return present_->isVisible() || following() ? present_->text() : QString();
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
    for (ChartView* view : {warnings_, flashes_, map_})
        view->clearChart(readingForView);
    range_.setWindow(window);
    if (keep)
        range_.show(*keep);
    drawViews();
    if (columns == ColumnSet::All)
        countTables();
    else
        tables_->clearTables({QStringLiteral("The tables follow once the archive is read with every column.")});
    showReadout();
    emit readingsShown();
}

void StormViewer::drawViews()
{
    const bool warnings = shown_->columns != ColumnSet::Flashes;
    const bool flashes = shown_->columns != ColumnSet::Warnings;
    if (warnings)
        warnings_->setChart(drawAgain(chartOf(ChartKind::Warnings)), shown_->series);
    if (flashes) {
        redrawFlashes();
        map_->setChart(drawAgain(chartOf(ChartKind::FlashMap)), shown_->series);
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
    options.thresholds = thresholds_->isChecked();
    if (maxRange_->value() > 0)
        options.fixedTop = maxRange_->value();
    flashes_->setChart(drawAgain(chartOf(ChartKind::Flashes, options)), shown_->series);
    // The stops shaded on it are those of the tables shown.
    if (tables_->tables())
        countTables();
}

void StormViewer::countTables()
{
    if (shown_ && shown_->columns == ColumnSet::All)
        counter_.count(range_.shown(), rule_);
}

void StormViewer::tablesCounted(const RangeTables& tables)
{
    tables_->showTables(tables, allNotes());
    const std::vector<TimeWindow> stops = stopSpans(tables);
    for (ChartView* view : {warnings_, flashes_})
        view->shadeTimes(stops);
    emit tablesShown();
}

void StormViewer::showReadout()
{
    const std::optional<Instant> t = range_.pointer();
    if (!t || !shown_) {
        readout_->setText(QStringLiteral("Rest the pointer on a time view for the readings there."));
        return;
    }
    ChartView& measured = flashes_->hasChart() ? *flashes_ : *warnings_;
    const auto reach = static_cast<std::int64_t>(std::ceil(measured.secondsPerPixel() * readoutReachPixels));
    readout_->setText(shown_->byTime->textAt(*t, std::max<std::int64_t>(reach, 1)));
}

void StormViewer::saveView()
{
    if (const std::optional<ViewSaveChoice> choice = saving_.askView(this, range_.shown().from))
        tell(saveView(*choice));
}

QString StormViewer::saveView(const ViewSaveChoice& choice)
{
    const QString told = saving_.saveView(choice, {warnings_->chart(), flashes_->chart(), map_->chart()}, archiveFolders());
    // Drawing the file laid the charts out at its page: the views lay them out at their size again.
    for (ChartView* view : {warnings_, flashes_, map_})
        view->update();
    return told;
}

QString StormViewer::saveReport()
{
    return saving_.saveReport(this, tables_->tables(), archiveFolders());
}

QStringList StormViewer::archiveFolders() const
{
    // The folder shown, and the one about to be.
    return {kept_.folder, chooser_->folder()};
}

void StormViewer::setHelpShown(bool shown)
{
    help_->setShown(shown);
}

bool StormViewer::helpShown() const
{
    return help_->isVisible();
}

void StormViewer::growWindow(SharedSeries readings, Instant newEnd)
{
    if (!shown_ || shown_->columns != ColumnSet::All)
        return;
    const TimeRange window{shown_->window.from, std::max(newEnd, shown_->window.to)};
    if (!readings && window == shown_->window)
        return;
    const TimeRange before = range_.shown();
    const std::int64_t grown = window.to.seconds - shown_->window.to.seconds;
    const bool atEnd = before.to == shown_->window.to;
    const bool newMinute = window.to.seconds / 60 != shown_->window.to.seconds / 60;
    // The status line follows the window while it tells what is shown.
    const bool telling = message() == lastShowing_;
    const TimeRange keep = atEnd ? TimeRange{Instant{before.from.seconds + grown}, window.to} : before;
    showReadings(readings ? std::move(readings) : shown_->series, ColumnSet::All, window, shown_->notes, keep);
    if (newMinute) {
        chooser_->setWindow({window.from, window.to});
        kept_.window = TimeWindow{window.from, Instant{window.to.seconds - window.to.seconds % 60}};
    }
    if (telling)
        tellShown();
}

void StormViewer::keepSettings()
{
    if (setup_.settingsPath.isEmpty())
        return;
    try {
        storeViewerSettings(kept_, setup_.settingsPath);
    } catch (const std::exception& failure) {
        tell(message() + u'\n' + QString::fromStdString(failure.what()));
    }
}

void StormViewer::closeEvent(QCloseEvent* event)
{
    kept_.size = size();
    keepSettings();
    QWidget::closeEvent(event);
}

} // namespace kep
