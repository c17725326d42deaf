// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Archive file text for tests: a header line and data lines laid out around
// the "Flash1 Distance" column, as the detector writes them.

#include <array>
#include <string>
#include <string_view>

namespace kep::test {

// Where "Flash1 Distance" stands unless a test says otherwise: level at 14,
// flag at 15, distances at 20, 25, 30, 35 and each direction just after.
inline constexpr int usualFlash1At = 20;

// The fields of one data line, as text.
struct Reading {
    std::string date = "05/03/14";
    std::string time = "10:15:30";
    std::string level = "0";
    std::string flag = "0";
    std::array<std::string, 4> distance{"0", "0", "0", "0"};
    std::array<std::string, 4> direction{"0", "0", "0", "0"};
};

// A header line whose field `flash1At` is "Flash1 Distance" and whose last
// field is the flash 4 direction's, followed by `end`; the other fields the
// reader takes are headed as the detector heads them ("Warning Level",
// "Flash2 Direction"...), the rest "F3", "F4"...
std::string headerLine(int flash1At = usualFlash1At, std::string_view end = "\r\n");

// A data line for that header, "DATA:" as its third field, followed by `end`.
// Fields the reader never takes hold "7", so a reader that takes one shows.
std::string dataLine(const Reading& reading, int flash1At = usualFlash1At, std::string_view end = "\r\n");

// Data lines of the day `date` ("DD/MM/YY"): `count` readings `step`
// seconds apart from `firstSecond` seconds after its midnight, level 1 and a
// flash in slot 1 at 12 km.
std::string dayLines(const std::string& date, int firstSecond, int count, int step = 1);

// `line` with one more field, "7", after its field `after` (counted from 0):
// the values of the fields after it stand one field further on.
std::string withExtraField(std::string_view line, int after);

// A whole archive file of the day `date` ("DD/MM/YY"): the header, then a
// reading every second from 00:00:00 to 23:59:59, each with a flash in slot 1
// (distances cycling through 1 to 40 km, offset by `shift` hundredths of a
// km) and a warning level cycling through 0 to 3. A busy day: a chart of
// 86,400 marks and a detail file of 86,400 rows.
std::string busyDay(const std::string& date, int shift = 0);

} // namespace kep::test
