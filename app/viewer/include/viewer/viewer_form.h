// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm viewer's widgets, laid out as its window shows them, with their
// object names, accessible names, texts and tips: the chooser on the left;
// the three views above the line under the pointer, the flash options and
// the tables with the stop rule; Follow and the present's strip; Save view,
// Print log, Help and the message line at the bottom. The window wires them to its
// parts (storm_viewer.h).

#include "viewer/alarm_list.h"
#include "viewer/chart_view.h"
#include "viewer/help_overlay.h"
#include "viewer/rule_fields.h"
#include "viewer/view_tables.h"
#include "viewer/window_chooser.h"

#include "live/published_state.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSplitter;
class QWidget;

namespace kep {

class ViewGroup;
class VisibleRange;

struct ViewerForm {
    // Builds the widgets into `window`, the views over `range` drawn by `group`.
    void setUp(QWidget* window, VisibleRange& range, ViewGroup& group, const SafetyRule& rule);
    ChartView& view(ChartKind kind) const;
    // The present's strip shows `text`, coloured for `state`.
    void showPresent(const QString& text, PublishedState state);

    WindowChooser* chooser = nullptr;
    QSplitter* splitter = nullptr;    // between the views and the tables
    ChartView* warnings = nullptr;
    ChartView* flashes = nullptr;
    ChartView* map = nullptr;
    QLabel* readout = nullptr;        // the readings under the pointer
    QCheckBox* thresholds = nullptr;  // the distance thresholds on the flash distances
    QDoubleSpinBox* maxRange = nullptr;  // km, the distance axis's fixed top; 0: automatic
    ViewTables* tables = nullptr;
    RuleFields* ruleFields = nullptr;
    AlarmList* alarms = nullptr;      // a tab beside the tables, the tables' child
    QPushButton* acknowledge = nullptr;  // the alarms
    QCheckBox* mute = nullptr;           // the alarms' sound
    QCheckBox* follow = nullptr;
    QLabel* present = nullptr;        // the present's strip, while following
    QPushButton* saveView = nullptr;
    QPushButton* printLog = nullptr;
    QPushButton* helpButton = nullptr;
    QLabel* message = nullptr;
    HelpOverlay* help = nullptr;

private:
    QWidget* makeViews(QSplitter* splitter, VisibleRange& range, ViewGroup& group);
    QWidget* makeLower(QSplitter* splitter, const SafetyRule& rule);
    QLayout* makeFollowRow(QWidget* window);
    QLayout* makeBottomRow(QWidget* window);
};

} // namespace kep
