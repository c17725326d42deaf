// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/one_core.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace kep::test {

OnOneCore::OnOneCore()
{
    DWORD_PTR before = 0;
    DWORD_PTR system = 0;
    EXPECT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &before, &system));
    restore_ = [before] { SetProcessAffinityMask(GetCurrentProcess(), before); };
    EXPECT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), DWORD_PTR(1) << GetCurrentProcessorNumber()));
}

OnOneCore::~OnOneCore()
{
    restore_();
}

} // namespace kep::test
