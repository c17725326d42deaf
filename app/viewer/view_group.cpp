// SPDX-License-Identifier: GPL-3.0-or-later
#include "viewer/view_group.h"

#include <algorithm>
#include <exception>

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

void ViewGroup::lineUp(const ChartView& asking, std::optional<int> left)
{
    if (!left || *left <= asking.plotLeft())
        return;
    for (ChartView* view : views())
        if (view->timeView())
            view->setPlotLeft(std::max(*left, view->plotLeft()));
}

void ViewGroup::failedToDraw(ChartView& view, const QString& reason)
{
    view.showNotice(QStringLiteral("This view could not be drawn: ") + reason);
    emit drawingFailed(view.accessibleName() + QStringLiteral(" could not be drawn: ") + reason);
}

void ViewGroup::drawStale()
{
    // The time views line up their plot areas before they are drawn: laid
    // out (which draws nothing), each asks for the left edge its labels
    // need, which may leave the other one to be drawn too.
    for (ChartView* view : views()) {
        if (!view->needsDrawing())
            continue;
        std::optional<int> left;
        if (const auto failure = failureOf([&] { left = view->layOut(); }))
            failedToDraw(*view, *failure);
        lineUp(*view, left);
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
    for (ChartView* view : stale)
        lineUp(*view, view->leftNeeded());
}

} // namespace kep
