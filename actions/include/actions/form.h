#pragma once
// The form both plot actions work on, and the host that shows it.

#include <QString>

namespace kep {

// The form's fields. Text fields hold exactly what the user typed.
struct Form {
    QString Ilocval;  // archive folder: where the detector's CSV files are
    QString Olocval;  // output folder: where charts and the flash detail file go
    // Start and end of the time window: year, month, day, hour, minute.
    QString st_yyyyval, st_mmval, st_ddval, st_hhval, st_mnval;
    QString ed_yyyyval, ed_mmval, ed_ddval, ed_hhval, ed_mnval;
    QString plot_type = QStringLiteral("png");  // chart format and extension: png, jpeg, pdf or tiff
    int plot_csv = 1;                           // 1: write the flash detail file
    int maxrange = 0;                           // flash chart range: 0 no limit, 1 fixed at maxrangeval
    QString maxrangeval;                        // the fixed range in km, as typed
    int deflines = 1;                           // 1: draw the standard distance thresholds
    QString Wstatus;                            // status line of the warnings action
    QString Fstatus;                            // status line of the flashes action
};

enum class Side { W, F };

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
