// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_group.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace kep {

namespace {

// Runs `step`; why it threw, or nothing when it did not.
template <typename Step>
std::optional<QString> failureOf(Step&& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const std::exception& error) {
        return QString::fromStdString(error.what());
    } catch (...) {
        return QStringLiteral("an unknown failure");
    }
}

} // namespace

ViewGroup::ViewGroup(BackgroundWork& work, QObject* parent) : QObject(parent), work_(work) {}

void ViewGroup::add(ChartView* view)
{
    views_.emplace_back(view);
}

std::vector<ChartView*> ViewGroup::views() const
{
    std::vector<ChartView*> alive;
    for (const QPointer<ChartView>& view : views_)
        if (view)
            alive.push_back(view);
    return alive;
}

void ViewGroup::lineUp()
{
    // The left edge the widest labels need, each chart laid out free of the
    // others (its labels may have narrowed), then given to every time view.
    // A raise after the last drawing holds for the drawing it asked for, so that the two never take turns.
    std::optional<int> shared = std::exchange(raised_, std::nullopt);
    for (ChartView* view : views()) {
        if (!view->timeView() || !view->hasChart())
            continue;
        std::optional<int> left;
        if (const auto failure = failureOf([&] { left = view->naturalLeft(); }))
            failedToDraw(*view, *failure);
        if (left)
            shared = std::max(shared.value_or(0), *left);
    }
    if (shared)
        for (ChartView* view : views())
            if (view->timeView())
                view->setPlotLeft(*shared);
}

void ViewGroup::raiseLeft()
{
    int needed = 0;
    for (ChartView* view : views())
        if (const std::optional<int> left = view->leftNeeded())
            needed = std::max(needed, *left);
    bool raise = false;
    for (ChartView* view : views())
        raise = raise || (view->timeView() && view->plotLeft() < needed);
    if (!raise)
        return;
    raised_ = needed;
    for (ChartView* view : views())
        if (view->timeView())
            view->setPlotLeft(needed);
}

void ViewGroup::failedToDraw(ChartView& view, const QString& reason)
{
    view.showNotice(QStringLiteral("This view could not be drawn: ") + reason);
    emit drawingFailed(view.accessibleName() + QStringLiteral(" could not be drawn: ") + reason);
}

void ViewGroup::drawStale()
{
    // The time views line up their plot areas before they are drawn, laid
    // out (which draws nothing) at the left edge the widest labels need: a
    // change of one may leave the other to be drawn too.
    bool timeStale = false;
    for (ChartView* view : views())
        timeStale = timeStale || (view->timeView() && view->needsDrawing());
    if (timeStale)
        lineUp();
    for (ChartView* view : views()) {
        if (!view->needsDrawing())
            continue;
        if (const auto failure = failureOf([&] { view->layOut(); }))
            failedToDraw(*view, *failure);
    }
    std::vector<ChartView*> stale;
    for (ChartView* view : views())
        if (view->needsDrawing())
            stale.push_back(view);
    if (stale.empty())
        return;

    // Read on this thread: the widgets' geometry belongs to it.
    struct Drawing {
        ChartView::Canvas canvas;
        QImage picture;
        std::optional<QString> failure;
    };
    std::vector<Drawing> drawings;
    for (ChartView* view : stale)
        drawings.push_back({view->canvas(), view->takePicture(), std::nullopt});
    work_.atOnce(drawings.size(), [&drawings](std::size_t i) {
        Drawing& drawing = drawings[i];
        drawing.failure = failureOf([&drawing] {
            PlotChart& chart = *drawing.canvas.chart;
            chart.setPlotLeft(drawing.canvas.plotLeft);
            chart.paint(drawing.picture, drawing.canvas.size, drawing.canvas.pixelRatio);
        });
    });
    for (std::size_t i = 0; i < stale.size(); ++i) {
        if (drawings[i].failure)
            failedToDraw(*stale[i], *drawings[i].failure);
        else
            stale[i]->showPicture(std::move(drawings[i].picture));
    }
    // Drawn, a chart's labels may need more room than laid out: all move with it, drawn again at the next paint.
    raiseLeft();
}

} // namespace kep
