// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop rule the viewer counts by, in three small fields beside its
// tables' tabs: R in km, W and G in minutes; and beside them the storm
// track's T and P in minutes, by which Follow raises the approach alarm;
// each editable, within the ranges kep-plot takes.

#include "safety/safety_log.h"
#include "track/storm_tracker.h"

#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

namespace kep {

class RuleFields : public QWidget {
    Q_OBJECT

public:
    explicit RuleFields(QWidget* parent = nullptr);

    const SafetyRule& rule() const { return rule_; }
    // Shows `rule`; no ruleEdited.
    void setRule(const SafetyRule& rule);
    const TrackRule& track() const { return track_; }
    // Shows `track`; no trackEdited.
    void setTrack(const TrackRule& track);

signals:
    // A field was stepped, or typed in and left or entered, to another value.
    void ruleEdited(const kep::SafetyRule& rule);
    void trackEdited(const kep::TrackRule& track);

private:
    void edited();
    void trackFieldEdited();

    SafetyRule rule_;
    QDoubleSpinBox* radius_ = nullptr;
    QSpinBox* wait_ = nullptr;
    QSpinBox* gap_ = nullptr;
    TrackRule track_;
    QSpinBox* approach_ = nullptr;
    QSpinBox* trackMinutes_ = nullptr;
};

} // namespace kep
