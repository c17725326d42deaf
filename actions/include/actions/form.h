// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The form both plot actions work on, and the host that shows it.

#include "settings/settings_file.h"

#include <QString>

namespace kep {

// The form's fields. Text fields hold exactly what the user typed. Its
// Settings part holds the fields the settings file remembers: both folders,
// plot_type, plot_csv, maxrangeval and deflines.
struct Form : Settings {
    // Start and end of the time window: year, month, day, hour, minute.
    QString st_yyyyval, st_mmval, st_ddval, st_hhval, st_mnval;
    QString ed_yyyyval, ed_mmval, ed_ddval, ed_hhval, ed_mnval;
    int maxrange = 0;  // flash chart range: 0 no limit, 1 fixed at maxrangeval
    QString Wstatus;   // status line of the warnings action
    QString Fstatus;   // status line of the flashes action
};

// The form at start-up: the remembered fields from `settings`; the dates
// empty and "No limit", settings or not.
inline Form formOf(const Settings& settings)
{
    Form form;
    static_cast<Settings&>(form) = settings;
    return form;
}

// What an action stores: the form's remembered fields, with the folder texts
// read at the action's start.
inline Settings settingsOf(const Form& form, const QString& Ilocval, const QString& Olocval)
{
    Settings settings = form;
    settings.Ilocval = Ilocval;
    settings.Olocval = Olocval;
    return settings;
}

// The window's two status lines: of the warnings action and of the flashes action.
enum class Side { W, F };

inline QString& statusLine(Form& form, Side side)
{
    return side == Side::W ? form.Wstatus : form.Fstatus;
}

// What an action talks to: the live form and the status lines. The window,
// the batch command and the tests each provide one.
class FormHost {
public:
    virtual ~FormHost() = default;

    // The form as it is now; an action reads each field when the step needing it runs.
    virtual Form& form() = 0;

    // Called after a status line of `side` got new text: the host shows it at
    // once (the window repaints and processes its pending events).
    virtual void statusChanged(Side side) = 0;
};

} // namespace kep
