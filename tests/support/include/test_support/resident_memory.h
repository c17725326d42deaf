// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How much memory this process holds, for tests that run long and must not grow.

namespace kep::test {

// Resident memory of this process in MB (/proc/self/statm, on Windows the
// working set; 0 where there is none).
double residentMb();

} // namespace kep::test
