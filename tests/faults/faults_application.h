// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application object the chart and window cases of the fault tests need.

#include <QApplication>

namespace kep::test {

// Makes the one QApplication of the test program, unless it exists.
inline void ensureApplication()
{
    static int argc = 1;
    static char name[] = "faults_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv);
}

} // namespace kep::test
