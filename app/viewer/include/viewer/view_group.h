// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The storm viewer's three views drawn together: whichever view is painted
// first asks the group, which lays out every view whose chart changed,
// lines up the plot areas of the time views (one above the other over one
// time axis), draws the charts at once, each on a thread of its own
// (background_work.h; every chart is a plot of its own), and hands each
// view its picture. No view reaches into another. A chart that cannot be
// drawn leaves a notice in its view and a message, never an exception out
// of a paint.

#include "viewer/background_work.h"
#include "viewer/chart_view.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

namespace kep {

class ViewGroup : public QObject {
    Q_OBJECT

public:
    // Draws on threads of `work`.
    explicit ViewGroup(BackgroundWork& work, QObject* parent = nullptr);

    // `view` is drawn with the others from now on (ChartView's constructor does it).
    void add(ChartView* view);
    // Draws every view whose picture is stale, together.
    void drawStale();

signals:
    // A chart could not be drawn: which, and why, in one line.
    void drawingFailed(const QString& message);

private:
    std::vector<ChartView*> views() const;
    // Every time view's plot area starts where the widest labels of them need it.
    void lineUp();
    // After drawing: every time view's plot area starts at least where the labels of one needed it.
    void raiseLeft();
    void failedToDraw(ChartView& view, const QString& reason);

    BackgroundWork& work_;
    std::vector<QPointer<ChartView>> views_;
    std::optional<int> raised_;  // chart pixels: the left edge raiseLeft asked for, until the next lineUp
};

} // namespace kep
