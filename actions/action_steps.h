// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the actions share: their status line, the common front part and the
// frame that turns an unexpected failure into a result.

#include "actions/plot_actions.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kep {

class Status {
public:
    Status(FormHost& host, Side side) : host_(host), side_(side) {}

    void set(const QString& text)
    {
        statusLine(host_.form(), side_) = text;
        host_.statusChanged(side_);
    }

private:
    FormHost& host_;
    Side side_;
};

// What the common front part hands to the tail of an action.
struct Window {
    QString Ilocval;
    QString Olocval;
    Instant t_start;
    Instant t_end;
    SharedSeries series;
};

// Steps 1 to 9, common to every action: the checks of the form, the files of
// the window and their readings, with the fields of `columns`. Nothing when a
// check ended the action with its message; throws on an unexpected failure.
std::optional<Window> frontPart(ActionContext& context, Status& status, ColumnSet columns);

// Runs `action` on the status line of `side`. An unexpected failure ends it
// where it happens; the status keeps its last progress message and the
// reason goes back to the caller.
ActionResult runAction(ActionContext& context, Side side, const std::function<Outcome(Status&, ActionResult&)>& action);

} // namespace kep
