// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The seed of a test's random choices, which a failure names so that it can
// be run again as it was.

#include <cstdint>

namespace kep::test {

// The whole number in the environment variable `variable` (as
// KEP_KILL_SEED=N) when it is set, else a fresh seed. Printed as "`what` from
// seed N (`variable`=N repeats them)" and kept in the test's XML report; the
// calling test fails when the variable holds no whole number.
std::uint64_t testSeed(const char* variable, const char* what);

} // namespace kep::test
