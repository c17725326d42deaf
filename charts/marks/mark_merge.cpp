// SPDX-License-Identifier: GPL-3.0-or-later
#include "chart_marks/mark_merge.h"

#include <algorithm>
#include <cmath>

namespace kep {

namespace {

// Cell index along one axis, held within 32 bits so that two fit one key;
// marks that far off the page share the outermost cells, which are never seen.
std::uint64_t cellIndex(double coordinate, double cell)
{
    const double index = std::clamp(std::floor(coordinate / cell), -2147483648.0, 2147483647.0);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(index));
}

} // namespace

std::uint64_t CellMerge::keyOf(float x, float y) const
{
    return cellIndex(x, cell_) << 32 | cellIndex(y, cell_);
}

std::size_t CellMerge::slotOf(std::uint64_t key) const
{
    // Fibonacci hashing: the top bits of the product spread neighbouring cells over the table.
    const std::size_t mask = table_.size() - 1;
    for (std::size_t slot = std::size_t((key * 0x9E3779B97F4A7C15u) >> 32) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t entry = table_[slot];
        if (entry == 0 || keyOf(marks_[entry - 1].x, marks_[entry - 1].y) == key)
            return slot;
    }
}

void CellMerge::add(QPointF centre)
{
    if (2 * (marks_.size() + 1) > table_.size()) {
        // Kept at most half full, so that a search ends soon at an empty slot.
        table_.assign(std::max<std::size_t>(1024, 2 * table_.size()), 0);
        for (std::size_t i = 0; i < marks_.size(); ++i)
            table_[slotOf(keyOf(marks_[i].x, marks_[i].y))] = std::uint32_t(i + 1);
    }
    // The cell is that of the centre as kept, so that a mark found again maps to the same cell.
    const float x = float(centre.x()), y = float(centre.y());
    const std::size_t slot = slotOf(keyOf(x, y));
    if (table_[slot] == 0) {
        marks_.push_back({x, y, 0});
        table_[slot] = std::uint32_t(marks_.size());
    }
    ++marks_[table_[slot] - 1].count;
}

} // namespace kep
