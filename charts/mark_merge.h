#pragma once
// Folding of marks that no output can tell apart: centres in the same cell of
// a fine grid are drawn as one mark.

#include <QPointF>

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kep {

struct MergedMark {
    QPointF centre;  // of the first mark that fell in the cell
    int count = 0;   // marks that fell in the cell
};

// Collects centres one at a time; holds one entry per occupied cell of side
// `cell` (page pixels), in the order of each cell's first mark, so that the
// first mark keeps its place among the others.
class CellMerge {
public:
    explicit CellMerge(double cell) : cell_(cell) {}

    void add(QPointF centre);
    const std::vector<MergedMark>& marks() const { return marks_; }
    // The merged marks, leaving none behind.
    std::vector<MergedMark> take() { return std::exchange(marks_, {}); }

private:
    double cell_;
    std::vector<MergedMark> marks_;
    std::unordered_map<std::uint64_t, std::size_t> slotOfCell_;
};

// Opacity of `count` marks of opacity `opacity` laid on top of each other.
double combinedOpacity(double opacity, int count);

} // namespace kep
