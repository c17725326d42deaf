// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A plot drawn in two parts, beneath its marks and above them, with the marks
// handed to a sink instead of drawn: the state the PDF writer needs.

#include <utility>
#include <vector>

class QCustomPlot;
class QCPLayer;
class QCPLayerable;

namespace kep {

class MarkSink;
class PointLayer;

// Sets the plot's temporary state and puts it all back when it goes, also
// when drawing throws: no layer or layerable stays hidden, no point layer
// keeps the sink.
class SplitDrawing {
public:
    // Every point layer of `plot` hands its vector marks to `sink`.
    SplitDrawing(QCustomPlot& plot, MarkSink& sink);
    ~SplitDrawing();
    SplitDrawing(const SplitDrawing&) = delete;
    SplitDrawing& operator=(const SplitDrawing&) = delete;

    // Above the marks: the layers above the point layers, but the axes, which
    // stay beneath although their layer lies above the marks: an axis cannot
    // be drawn apart from its grid.
    enum class Part { BeneathMarks, AboveMarks };
    // Shows what belongs to `part`, and hides the rest.
    void show(Part part);

private:
    bool isAbove(const QCPLayer* layer) const;

    std::vector<PointLayer*> pointLayers_;
    std::vector<QCPLayer*> above_;
    // Everything as it was.
    std::vector<std::pair<QCPLayer*, bool>> layers_;
    std::vector<std::pair<QCPLayerable*, bool>> layerables_;
    // A layerable shows only while its parent (the axis rect, for the lines
    // of a panel) does, so above the marks the parents of what is shown stay
    // visible, and so do their layers, with all else on them hidden one by
    // one. Parents draw nothing of their own there. Whole layers are hidden
    // otherwise: a hidden axis would take no room in the layout.
    std::vector<QCPLayerable*> parentsOfAbove_;
    std::vector<QCPLayer*> layersOfParents_;
};

// The point layers of `plot`, in plottable order.
std::vector<PointLayer*> pointLayersOf(QCustomPlot& plot);

} // namespace kep
