// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/rule_fields.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

namespace kep {

namespace {

// The radius as its field shows it: to the hundredth of a km.
double shownKm(const QDoubleSpinBox& field, double km)
{
    return field.valueFromText(field.textFromValue(km));
}

void addField(QHBoxLayout* row, QWidget* parent, const char* letter, QAbstractSpinBox* field, const char* name,
              const QString& tip)
{
    auto* label = new QLabel(QLatin1String(letter), parent);
    label->setToolTip(tip);
    field->setObjectName(QLatin1String(name));
    field->setAccessibleName(tip.section(u':', 0, 0));
    field->setToolTip(tip);
    // Edits count once typed in and left or entered, not at each key.
    field->setKeyboardTracking(false);
    row->addWidget(label);
    row->addWidget(field);
}

} // namespace

RuleFields::RuleFields(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    radius_ = new QDoubleSpinBox(this);
    radius_->setRange(0.01, 10000);
    radius_->setDecimals(2);
    radius_->setSuffix(QStringLiteral(" km"));
    wait_ = new QSpinBox(this);
    wait_->setRange(minWaitMinutes, maxWaitMinutes);
    wait_->setSuffix(QStringLiteral(" min"));
    gap_ = new QSpinBox(this);
    gap_->setRange(minGapMinutes, maxGapMinutes);
    gap_->setSuffix(QStringLiteral(" min"));
    addField(row, this, "R", radius_, "radius",
             QStringLiteral("Stop radius: flashes this close stop outdoor work (--radius)"));
    addField(row, this, "W", wait_, "waitMinutes",
             QStringLiteral("Wait: the all-clear comes this long after the last close flash (--wait-minutes)"));
    addField(row, this, "G", gap_, "gapMinutes",
             QStringLiteral("Gap: no reading for longer is a gap, and the present unverified (--gap-minutes)"));
    approach_ = new QSpinBox(this);
    approach_->setRange(minApproachMinutes, maxApproachMinutes);
    approach_->setSuffix(QStringLiteral(" min"));
    trackMinutes_ = new QSpinBox(this);
    trackMinutes_->setRange(minTrackMinutes, maxTrackMinutes);
    trackMinutes_->setSuffix(QStringLiteral(" min"));
    addField(row, this, "T", approach_, "approachMinutes",
             QStringLiteral("Approach: while following, the alarm is raised when a storm is expected within the "
                            "radius this soon (--approach-minutes)"));
    addField(row, this, "P", trackMinutes_, "trackMinutes",
             QStringLiteral("Track period: the storms' tracks are made of the flashes of this last while "
                            "(--track-minutes)"));
    connect(radius_, &QDoubleSpinBox::valueChanged, this, &RuleFields::edited);
    connect(wait_, &QSpinBox::valueChanged, this, &RuleFields::edited);
    connect(gap_, &QSpinBox::valueChanged, this, &RuleFields::edited);
    connect(approach_, &QSpinBox::valueChanged, this, &RuleFields::trackFieldEdited);
    connect(trackMinutes_, &QSpinBox::valueChanged, this, &RuleFields::trackFieldEdited);
    setRule(rule_);
    setTrack(track_);
}

void RuleFields::setTrack(const TrackRule& track)
{
    track_ = track;
    const QSignalBlocker quietApproach(approach_);
    const QSignalBlocker quietTrack(trackMinutes_);
    approach_->setValue(track.approachMinutes);
    trackMinutes_->setValue(track.trackMinutes);
}

void RuleFields::trackFieldEdited()
{
    const TrackRule track{trackMinutes_->value(), approach_->value()};
    if (track == track_)
        return;
    track_ = track;
    emit trackEdited(track);
}

void RuleFields::setRule(const SafetyRule& rule)
{
    rule_ = rule;
    const QSignalBlocker quietRadius(radius_);
    const QSignalBlocker quietWait(wait_);
    const QSignalBlocker quietGap(gap_);
    radius_->setValue(rule.radiusKm);
    wait_->setValue(rule.waitMinutes);
    gap_->setValue(rule.gapMinutes);
}

void RuleFields::edited()
{
    SafetyRule rule = rule_;
    // A radius finer than its field keeps its own value until the field is changed.
    if (radius_->value() != shownKm(*radius_, rule_.radiusKm))
        rule.radiusKm = radius_->value();
    rule.waitMinutes = wait_->value();
    rule.gapMinutes = gap_->value();
    if (rule == rule_)
        return;
    rule_ = rule;
    emit ruleEdited(rule);
}

} // namespace kep
