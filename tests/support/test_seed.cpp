// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/test_seed.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <iostream>
#include <random>
#include <string>

namespace kep::test {

std::uint64_t testSeed(const char* variable, const char* what)
{
    const QByteArray given = qgetenv(variable);
    bool whole = true;
    const std::uint64_t seed = given.isEmpty() ? std::random_device()() : given.toULongLong(&whole);
    EXPECT_TRUE(whole) << variable << " holds no whole number: \"" << given.toStdString() << '"';
    std::cout << what << " from seed " << seed << " (" << variable << '=' << seed << " repeats them)" << std::endl;
    // KEP_KILL_SEED is kept as kill_seed.
    const std::string name = QByteArray(variable).mid(4).toLower().toStdString();
    ::testing::Test::RecordProperty(name, std::to_string(seed));
    return seed;
}

} // namespace kep::test
