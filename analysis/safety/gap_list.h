// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The gaps in a stretch of readings, as the stop episodes' waits and the
// printed log's gap list take them.

#include "timeline/intervals.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kep {

// The gaps between consecutive readings, back-to-back ones joined: [from, to) in seconds, ascending.
class GapList : public IntervalSink {
public:
    struct Gap {
        std::int64_t from = 0;
        std::int64_t to = 0;
    };

    void held(std::int64_t, std::int64_t, std::uint8_t) override {}
    void gaps(std::int64_t from, std::int64_t length, std::int64_t count) override
    {
        const std::int64_t to = from + length * count;
        if (!gaps_.empty() && gaps_.back().to == from)
            gaps_.back().to = to;
        else
            gaps_.push_back({from, to});
    }

    // Whether a gap overlaps [from, to): shares a second with it.
    bool overlaps(std::int64_t from, std::int64_t to) const
    {
        const auto first = std::upper_bound(gaps_.begin(), gaps_.end(), from,
                                            [](std::int64_t t, const Gap& gap) { return t < gap.to; });
        return first != gaps_.end() && first->from < to;
    }

    const std::vector<Gap>& all() const { return gaps_; }

private:
    std::vector<Gap> gaps_;
};

} // namespace kep
