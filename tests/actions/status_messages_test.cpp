// SPDX-License-Identifier: GPL-3.0-or-later
// The success messages count in the user's words: one day, one episode. The
// flash chart's message keeps the words the window has always shown.

#include "actions/status_messages.h"

#include <gtest/gtest.h>

namespace kep {
namespace {

TEST(StatusMessages, CountsSayOneOfAThing)
{
    const struct {
        const char* name;
        QString message;
        const char* expected;
    } cases[] = {
        {"no day", messages::reportComplete(0), "Report complete (0 days)"},
        {"one day", messages::reportComplete(1), "Report complete (1 day)"},
        {"two days", messages::reportComplete(2), "Report complete (2 days)"},
        {"one of each", messages::safetyLogComplete(1, 1), "Safety log complete (1 episode, 1 period)"},
        {"none and two", messages::safetyLogComplete(0, 2), "Safety log complete (0 episodes, 2 periods)"},
        {"the flash chart's own words", messages::flashesComplete({1, 1}, true),
         "Plotting and csv file complete (1 flashes, 1 plotted)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.message.toStdString(), c.expected) << c.name;
}

} // namespace
} // namespace kep
