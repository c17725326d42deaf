// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/one_core.h"

#include <gtest/gtest.h>

#include <sched.h>

namespace kep::test {

OnOneCore::OnOneCore()
{
    cpu_set_t before;
    EXPECT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    restore_ = [before] { sched_setaffinity(0, sizeof before, &before); };
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    EXPECT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
}

OnOneCore::~OnOneCore()
{
    restore_();
}

} // namespace kep::test
