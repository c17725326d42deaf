// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What differs in the text the programs print and the reasons the system
// gives, between POSIX systems and Windows (platform_text_posix.cpp,
// platform_text_windows.cpp), so that one expectation holds on both.

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace kep::test {

// A program's printed bytes as text: as printed, in UTF-8, on POSIX
// systems; on Windows decoded from the ANSI code page, its console's "\r\n"
// line ends as "\n".
QString printedText(const QByteArray& bytes);

// Whether `actual` is the sentence `expected`, which ends with a POSIX
// system's reason for a failure ("…: No such file or directory"): the whole
// sentence on POSIX systems; on Windows, which words its reasons its own
// way, the sentence up to the reason, and a reason after it.
::testing::AssertionResult sameUpToTheReason(const std::string& actual, const std::string& expected);

} // namespace kep::test
