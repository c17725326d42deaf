// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Folding of marks that no output can tell apart: centres in the same cell of
// a fine grid are drawn as one mark.

#include <QPointF>

#include <cstdint>
#include <utility>
#include <vector>

namespace kep {

// Single precision: a few ten-thousandths of a pixel on a page, and half the
// memory of a year of flashes.
struct MergedMark {
    float x = 0;    // centre of the first mark that fell in the cell
    float y = 0;
    int count = 0;  // marks that fell in the cell

    QPointF centre() const { return {x, y}; }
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
    std::vector<MergedMark> take()
    {
        table_ = {};
        return std::exchange(marks_, {});
    }

private:
    std::uint64_t keyOf(float x, float y) const;
    // The table slot of the cell `key`, or the empty slot where it belongs.
    std::size_t slotOf(std::uint64_t key) const;

    double cell_;
    std::vector<MergedMark> marks_;
    // Open addressing over the cells met so far: 1 + the index of the cell's
    // entry in marks_, 0 for an empty slot. A year of flashes puts about a
    // million cells here; a node-based map would hold three times the memory.
    std::vector<std::uint32_t> table_;
};

} // namespace kep
