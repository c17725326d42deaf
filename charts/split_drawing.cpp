// SPDX-License-Identifier: GPL-3.0-or-later
#include "split_drawing.h"

#include "chart_marks/point_layer.h"

#include <qcustomplot.h>

#include <algorithm>

namespace kep {

namespace {

// Compares addresses only, so `item` must come from a pointer of the list's own type: another base
// of the same object may sit at a different address.
template <typename T>
bool contains(const std::vector<T*>& list, const void* item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

} // namespace

// Tests each plottable's actual type, so plottables of other classes are skipped; the result is
// empty when there is no point layer.
std::vector<PointLayer*> pointLayersOf(QCustomPlot& plot)
{
    std::vector<PointLayer*> layers;
    for (int i = 0; i < plot.plottableCount(); ++i) {
        if (auto* layer = dynamic_cast<PointLayer*>(plot.plottable(i)))
            layers.push_back(layer);
    }
    return layers;
}

// Saves visibility before anything is changed, then works out which layers lie above the marks and
// which parents those layers need. The raw pointers kept here require the plot, its layers and its
// layerables to outlive this object.
SplitDrawing::SplitDrawing(QCustomPlot& plot, MarkSink& sink) : pointLayers_(pointLayersOf(plot))
{
    for (int i = 0; i < plot.layerCount(); ++i) {
        QCPLayer* layer = plot.layer(i);
        layers_.emplace_back(layer, layer->visible());
        for (QCPLayerable* layerable : layer->children())
            layerables_.emplace_back(layerable, layerable->visible());
    }
    // The topmost point layer sets the boundary: with marks on layers 3 and 5, only layers from 6
    // up can count as above. Without point layers it stays 0.
    int marksLayer = 0;
    for (PointLayer* layer : pointLayers_) {
        layer->setMarkSink(&sink);
        marksLayer = std::max(marksLayer, layer->layer()->index());
    }
    const QCPLayer* axes = plot.layer(QStringLiteral("axes"));
    for (int i = marksLayer + 1; i < plot.layerCount(); ++i) {
        if (plot.layer(i) != axes)
            above_.push_back(plot.layer(i));
    }
    for (const auto& [layerable, visible] : layerables_) {
        if (!isAbove(layerable->layer()))
            continue;
        // Walks up to the root, since one hidden ancestor hides everything below it. Siblings
        // record the same parent repeatedly, which does not matter as the lists are only searched.
        for (QCPLayerable* parent = layerable->parentLayerable(); parent; parent = parent->parentLayerable()) {
            parentsOfAbove_.push_back(parent);
            layersOfParents_.push_back(parent->layer());
        }
    }
}

SplitDrawing::~SplitDrawing()
{
    for (PointLayer* layer : pointLayers_)
        layer->setMarkSink(nullptr);
    for (const auto& [layer, visible] : layers_)
        layer->setVisible(visible);
    for (const auto& [layerable, visible] : layerables_)
        layerable->setVisible(visible);
}

bool SplitDrawing::isAbove(const QCPLayer* layer) const
{
    return contains(above_, layer);
}

// Starts from the saved visibility, not the current one, so parts can be shown in any order or
// repeatedly, and what was hidden beforehand stays hidden.
void SplitDrawing::show(Part part)
{
    const bool above = part == Part::AboveMarks;
    for (const auto& [layer, visible] : layers_) {
        const bool shown = above ? isAbove(layer) || contains(layersOfParents_, layer)
                                 : !isAbove(layer);
        layer->setVisible(visible && shown);
    }
    for (const auto& [layerable, visible] : layerables_) {
        const QCPLayer* layer = layerable->layer();
        // Applies only to layers kept visible for a parent's sake: a layerable there that is no
        // such parent would otherwise be drawn in both parts.
        const bool hiddenAlone = above && !isAbove(layer) && contains(layersOfParents_, layer)
                                 && !contains(parentsOfAbove_, layerable);
        layerable->setVisible(visible && !hiddenAlone);
    }
}

} // namespace kep
