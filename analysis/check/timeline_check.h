// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the files of a check show together: seconds held twice, in one file
// or in two, and the gaps between readings.

#include "file_check.h"

#include "check/archive_check.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace kep {

// Adds to `findings`, one list per file of `checks` (the files in reading
// order, named by `names`), the seconds a file holds twice and those a file
// read before holds too, and the gaps longer than `gapSeconds`: in the window
// when there is one, else from the first reading to the last. A gap that
// the window's end closes goes to the file of the reading before it, with
// no line; a window without any reading is one gap, in `noFile`.
void addTimelineFindings(const std::vector<FileCheck>& checks, const QStringList& names,
                         const std::optional<TimeWindow>& window, std::int64_t gapSeconds,
                         std::vector<std::vector<Finding>>& findings, std::vector<Finding>& noFile);

} // namespace kep
