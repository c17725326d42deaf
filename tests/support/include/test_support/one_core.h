// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// This process kept on one core, as `taskset -c N` keeps a process on Linux
// and `start /affinity` on Windows (one_core_posix.cpp, one_core_windows.cpp).

#include <functional>

namespace kep::test {

// While it lives, the calling thread (on Windows the whole process) runs on
// the core it runs on now; threads started meanwhile inherit that.
class OnOneCore {
public:
    OnOneCore();
    ~OnOneCore();
    OnOneCore(const OnOneCore&) = delete;
    OnOneCore& operator=(const OnOneCore&) = delete;

private:
    std::function<void()> restore_;
};

} // namespace kep::test
