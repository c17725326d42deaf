// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Print log...": the storm viewer's window as the site's safety log to
// print, the PDF kep-plot safety --pdf writes (print/safety_log_pdf.h),
// never onto the archive shown. What asks the user where is given, so that
// a test answers in its place.

#include "viewer/range_tables.h"

#include "archive/instant.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace kep {

// Asks where the log goes, offering `proposed`; empty text when cancelled.
using LogPathChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

class LogPrinting {
public:
    // The platform's dialog; the log offered in the home folder.
    LogPrinting();

    void setPathChooser(LogPathChooser chooser) { choosePath_ = std::move(chooser); }

    // Where the log of a window from `t_start` is offered: the folder
    // printed to last, KEP5XX_safety_log_DD-MM-YYYY.pdf as kep-plot names it.
    QString proposedPath(Instant t_start) const;
    // Asks where, then prints the record of `tables` (the window's) read
    // from the archive folder `Ilocval`, onto none of `archives`
    // (output/output_guard.h); the message it leaves, empty when cancelled.
    QString print(QWidget* parent, const std::optional<RangeTables>& tables, const QString& Ilocval,
                  const QStringList& archives);
    // Prints it to `path`; the message it leaves.
    QString printTo(const QString& path, const RangeTables& tables, const QString& Ilocval,
                    const QStringList& archives);

private:
    LogPathChooser choosePath_;
    QString folder_;  // where the log was printed last
};

} // namespace kep
