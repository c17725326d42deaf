#include "mark_merge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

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

std::vector<MergedMark> mergeByCell(const QVector<QPointF>& centres, double cell)
{
    std::vector<MergedMark> merged;
    std::unordered_map<std::uint64_t, std::size_t> slotOfCell;
    slotOfCell.reserve(static_cast<std::size_t>(centres.size()));
    for (const QPointF& centre : centres) {
        const std::uint64_t key = cellIndex(centre.x(), cell) << 32 | cellIndex(centre.y(), cell);
        const auto [slot, added] = slotOfCell.try_emplace(key, merged.size());
        if (added)
            merged.push_back({centre, 0});
        ++merged[slot->second].count;
    }
    return merged;
}

double combinedOpacity(double opacity, int count)
{
    return 1 - std::pow(1 - opacity, count);
}

} // namespace kep
