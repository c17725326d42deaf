// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Marks handed over instead of painted, for a writer that places each as a
// reference to one drawn mark (a PDF page).

#include "mark_merge.h"
#include "mark_style.h"

#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

namespace kep {

// The marks of one point layer, merged per cell as the vector page merges
// them, at the device coordinates of the page (page pixels, y downwards).
struct MarkRun {
    MarkStyle style;
    double opacity = 1;           // of one mark: the style's, times the painter's
    std::optional<QRectF> clip;   // marks are cut to it
    std::vector<MergedMark> marks;
};

class MarkSink {
public:
    void add(MarkRun run) { runs_.push_back(std::move(run)); }
    const std::vector<MarkRun>& runs() const { return runs_; }

private:
    std::vector<MarkRun> runs_;  // in drawing order
};

} // namespace kep
