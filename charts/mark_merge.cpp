#include "mark_merge.h"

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

void CellMerge::add(QPointF centre)
{
    const std::uint64_t key = cellIndex(centre.x(), cell_) << 32 | cellIndex(centre.y(), cell_);
    const auto [slot, added] = slotOfCell_.try_emplace(key, marks_.size());
    if (added)
        marks_.push_back({centre, 0});
    ++marks_[slot->second].count;
}

double combinedOpacity(double opacity, int count)
{
    return 1 - std::pow(1 - opacity, count);
}

} // namespace kep
