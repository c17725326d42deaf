// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stop rule the viewer counts by, in three small fields beside its
// tables' tabs: R in km, W and G in minutes, each editable, within the
// ranges kep-plot takes.

#include "safety/safety_log.h"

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

signals:
    // A field was stepped, or typed in and left or entered, to another value.
    void ruleEdited(const kep::SafetyRule& rule);

private:
    void edited();

    SafetyRule rule_;
    QDoubleSpinBox* radius_ = nullptr;
    QSpinBox* wait_ = nullptr;
    QSpinBox* gap_ = nullptr;
};

} // namespace kep
