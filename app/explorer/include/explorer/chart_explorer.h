// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chart explorer: a window of its own showing the chart an action has
// just drawn, live. The wheel zooms, a drag pans, the pointer tells the
// reading under it, and what is visible can be saved as a chart file.

#include "explorer/chart_canvas.h"

#include "chart_interface/drawn_chart.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTableWidget;

namespace kep {

// Asks the user where to save the view, offering `proposed`; empty text when
// the user cancels.
using SavePathChooser = std::function<QString(QWidget* parent, const QString& proposed)>;

class ChartExplorer : public QWidget {
    Q_OBJECT

public:
    // Titled with the chart file's name. Shares the readings of `drawn`
    // until it is deleted.
    explicit ChartExplorer(const DrawnChart& drawn, QWidget* parent = nullptr);
    ~ChartExplorer() override;

    ChartCanvas& canvas() { return *canvas_; }

    // Replaces the platform's save dialog of "Save view...".
    void setSavePathChooser(SavePathChooser chooser);

    // Beside the chart file, named after the chart's kind and the visible
    // range's start to the second, in the chart file's format.
    QString proposedViewPath() const;

    // Writes what is visible, as the actions write their charts.
    void saveView();

    // Writes the storm report of the action's window beside the chart, from
    // the archive read again, and shows its total row.
    void writeStormReport();

private:
    void openLocalFile(const QString& path);
    void tell(const QString& text);

    DrawnChart drawn_;
    ChartCanvas* canvas_ = nullptr;
    QLabel* message_ = nullptr;  // what the last button came to
    QTableWidget* reportTotal_ = nullptr;
    SavePathChooser chooseSavePath_;
};

} // namespace kep
