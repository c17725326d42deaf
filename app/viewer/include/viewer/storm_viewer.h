// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm viewer: one window to look at any window of an archive. It reads
// the window once, off its own thread, with every column, and shows it in
// three views linked through one visible range (the warning levels and
// flags, the flash distances, the storm map), with the stop episodes shaded
// and the tables of the visible range beneath, by the stop rule shown beside
// them. A window that ends at the present grows as the detector writes
// (Follow), with the present in a status strip. The window holds the
// widgets and wires them to its parts: the views drawn together
// (view_group.h), the table counter (table_counter.h), Follow
// (follow_controller.h), saving (view_saving.h) and printing
// (log_printing.h), whose steps off the window's thread all go through one
// BackgroundWork. Its outputs are in storm_viewer_outputs.cpp, the line
// under the pointer and the crosshair's keys in storm_viewer_cursor.cpp.

#include "viewer/background_work.h"
#include "viewer/chart_view.h"
#include "viewer/follow_alarms.h"
#include "viewer/follow_controller.h"
#include "viewer/log_printing.h"
#include "viewer/table_counter.h"
#include "viewer/view_group.h"
#include "viewer/view_saving.h"
#include "viewer/view_tables.h"
#include "viewer/viewer_form.h"
#include "viewer/viewer_settings.h"
#include "viewer/visible_range.h"
#include "viewer/window_read.h"

#include "actions/rule_options.h"
#include "archive/text_encoding.h"
#include "chart_interface/drawn_chart.h"
#include "safety/safety_log.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kep {

class ReadingsByTime;

// What the viewer is started with.
struct ViewerSetup {
    TextEncoding encoding;  // archive lines are decoded with it
    QString settingsPath;   // its settings file (viewer_settings.h); empty: none read or kept
    // The parts of the stop rule (R, W, G) and of the track (T, P) given on
    // the command line; the others are those of the settings file, or the defaults.
    RuleOptions rule;
};

class StormViewer : public QWidget {
    Q_OBJECT

public:
    explicit StormViewer(ViewerSetup setup, QWidget* parent = nullptr);
    ~StormViewer() override;

    // Reads `folder` over `window` and shows it once read, titled "KEP-5XX
    // Storm Viewer" and the folder's name. What is shown stays until then,
    // and after a read that is refused, fails or is cancelled.
    void open(const QString& folder, TimeWindow window);
    // open() on the folder and window of the settings file; false when it names none.
    bool openLast();
    // Shows what an action drew at once, in its view, titled with its file's
    // name; the other views and the tables follow once the archive folder is
    // read again over the same window with every column.
    void showDrawn(const DrawnChart& drawn);

    // For a window that grows (Follow): the window now ends at `newEnd`
    // (not before its end now) and holds `readings`, read with every column
    // from the rule's wait before its start (null: those shown). A visible
    // range that reached the old end moves with the new one.
    void growWindow(SharedSeries readings, Instant newEnd);

    // The clock Follow reads and the present's line counts down by; this
    // computer's local clock unless a test sets another.
    void setClock(std::function<Instant()> clock) { follow_.setClock(std::move(clock)); }
    // What paces Follow's rounds (follow_rounds.h): timers unless a test sets another.
    void setFollowPacer(std::unique_ptr<FollowPacer> pacer) { follow_.setPacer(std::move(pacer)); }
    // Whether Follow reads what the detector appends, and the present's line it keeps.
    bool following() const { return follow_.running(); }
    QString presentLine() const;

    // The stop rule the tables, the shading and Follow's present count by,
    // kept in the settings file; a new one reads the window shown again.
    const SafetyRule& rule() const { return rule_; }
    void setRule(const SafetyRule& rule);
    // The storm track's T and P Follow raises the approach alarm by, kept in
    // the settings file; a new one starts Follow again.
    const TrackRule& track() const { return kept_.track; }
    void setTrack(const TrackRule& track);

    // Follow's alarms: their tab, and where they are told (a test hands in its own).
    AlarmList& alarmList() { return *form_.alarms; }
    FollowAlarms& alarms() { return *alarms_; }

    // The settings file's folder, window and size as read at the start, and as kept since.
    const ViewerSettings& kept() const { return kept_; }

    // The readings shown; none before the first are.
    SharedSeries readings() const;

    VisibleRange& range() { return range_; }
    ChartView& view(ChartKind kind) { return form_.view(kind); }
    ViewTables& tables() { return *form_.tables; }
    WindowChooser& chooser() { return *form_.chooser; }
    ViewSaving& saving() { return saving_; }
    LogPrinting& printing() { return printing_; }
    // The read running now; none between reads.
    WindowRead* reading() const { return read_; }
    QString message() const;
    QString readout() const;

    // "Save view...": asks what and where, then writes it through the charts' saving.
    void saveView();
    // Writes `choice`; returns the message it leaves.
    QString saveView(const ViewSaveChoice& choice);
    // "Save report...": the three CSV files of the tables shown; returns the
    // message it leaves, empty when cancelled.
    QString saveReport();
    // "Print log...": the safety log PDF of the window shown; returns the
    // message it leaves, empty when cancelled.
    QString printLog();
    void setHelpShown(bool shown) { form_.help->setShown(shown); }
    bool helpShown() const { return form_.help->isVisible(); }

signals:
    // New readings are shown in every view they fill.
    void readingsShown();
    // The tables of the visible range are counted and shown.
    void tablesShown();
    // What a Follow round found is shown.
    void followRoundShown();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct Shown;

    void connectParts();

    // Reads `folder` over `window` with every column, by the rule shown.
    void startRead(const QString& folder, TimeWindow window);
    void readEnded(const ActionResult& result);
    // Shows new readings over `window`, the range `keep` shown when given.
    void showReadings(SharedSeries series, ColumnSet columns, TimeRange window, QStringList notes,
                      std::optional<TimeRange> keep = std::nullopt);
    void drawViews();
    // The chart of `kind` over the readings and the window shown.
    DrawnChart chartOf(ChartKind kind, const FlashChartOptions& options = {}) const;
    void redrawFlashes();
    void countTables();
    void tablesCounted(const RangeTables& tables);
    void showReadout();
    // The crosshair to the next reading (chart_view.h's cursorStepAsked).
    void stepCursor(int direction, bool large);
    // The views show `span` (a table's row) with a margin, the crosshair at its start.
    void showSpan(TimeWindow span);
    // After a read: Follow is offered, and on, when the window ends at the present minute.
    void offerFollow();
    void setFollowing(bool on);
    void showPresent();
    // The notes of the read and of Follow's last round, in the notes' tab.
    void showAllNotes();
    QStringList allNotes() const;
    // "Showing ... to ...: N readings" of the window shown, its own readings counted.
    void tellShown();
    // After a window of `folder` that holds no reading: a line naming the
    // folder's days and the key of its latest; empty when it has no day file.
    QString latestDayOffer(const QString& folder) const;
    // The archive folders no saved file may land on (output/output_guard.h).
    QStringList archiveFolders() const;
    void keepSettings();
    // printLog(), its message on the message line.
    void tellPrinted();
    void tell(const QString& text);

    ViewerSetup setup_;
    // First: the last member to go, once every step it runs has ended.
    BackgroundWork work_;
    VisibleRange range_;
    ViewGroup group_;
    TableCounter counter_;
    FollowController follow_;
    ViewSaving saving_;
    LogPrinting printing_;
    ViewerForm form_;
    std::unique_ptr<Shown> shown_;
    FollowAlarms* alarms_ = nullptr;  // the window's child
    SafetyRule rule_;
    WindowRead* read_ = nullptr;
    ViewerSettings kept_;     // what the settings file holds, and is given at the end
    QString titleFromChart_;  // the chart file's name while the viewer shows what an action drew
    QString lastShowing_;     // the last "Showing ..." line told
};

} // namespace kep
