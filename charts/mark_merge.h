#pragma once
// Folding of marks that no output can tell apart: centres in the same cell of
// a fine grid are drawn as one mark.

#include <QPointF>
#include <QVector>

#include <vector>

namespace kep {

struct MergedMark {
    QPointF centre;  // of the first mark that fell in the cell
    int count = 0;   // marks that fell in the cell
};

// One entry per occupied cell of side `cell` (page pixels), in the order of
// each cell's first mark, so that the first mark keeps its place among the others.
std::vector<MergedMark> mergeByCell(const QVector<QPointF>& centres, double cell);

// Opacity of `count` marks of opacity `opacity` laid on top of each other.
double combinedOpacity(double opacity, int count);

} // namespace kep
