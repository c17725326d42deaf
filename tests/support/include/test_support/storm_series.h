// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The readings of a made-up site (the generator's storm model), as the
// reader gives them with both column sets, made in memory: for tests that
// hold what is worked out from flashes to the storms' true tracks.

#include "storm_model.h"

#include "archive/archive_series.h"
#include "archive/instant.h"

namespace kep::test {

// The model's readings every `cadence` seconds from `from` up to, not
// including, `to`: every reading in the level runs, those with a flash also
// in the flash columns.
ArchiveSeries stormSeries(bench::StormModel& model, Instant from, Instant to, int cadence);

} // namespace kep::test
