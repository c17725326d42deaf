// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_support/archive_text.h"

#include <cstdio>
#include <vector>

namespace kep::test {

namespace {

// Index of the flash 4 direction, the last field a reader takes.
int lastField(int flash1At)
{
    return flash1At + 16;
}

std::string joined(const std::vector<std::string>& fields, std::string_view end)
{
    std::string line;
    for (const std::string& field : fields)
        line += field + ",";
    line.pop_back();
    return line.append(end);
}

} // namespace

std::string headerLine(int flash1At, std::string_view end)
{
    std::vector<std::string> fields;
    for (int i = 0; i <= lastField(flash1At); ++i)
        fields.push_back(std::string("F").append(std::to_string(i)));
    fields[0] = "Date";
    fields[1] = "Time";
    // The fields the reader takes are headed as the detector heads them.
    if (flash1At >= 6) {
        fields[std::size_t(flash1At - 6)] = "Warning Level";
        fields[std::size_t(flash1At - 5)] = "Warning Flag";
    }
    for (std::size_t slot = 0; slot < 4; ++slot) {
        const std::string flash = "Flash" + std::to_string(slot + 1);
        fields[std::size_t(flash1At) + slot * 5] = flash + " Distance";
        fields[std::size_t(flash1At) + slot * 5 + 1] = flash + " Direction";
    }
    return joined(fields, end);
}

std::string dataLine(const Reading& reading, int flash1At, std::string_view end)
{
    std::vector<std::string> fields(std::size_t(lastField(flash1At) + 1), "7");
    fields[0] = reading.date;
    fields[1] = reading.time;
    fields[2] = "DATA:";
    if (flash1At >= 6) {
        fields[std::size_t(flash1At - 6)] = reading.level;
        fields[std::size_t(flash1At - 5)] = reading.flag;
    }
    for (std::size_t slot = 0; slot < 4; ++slot) {
        fields[std::size_t(flash1At) + slot * 5] = reading.distance[slot];
        fields[std::size_t(flash1At) + slot * 5 + 1] = reading.direction[slot];
    }
    return joined(fields, end);
}

std::string dayLines(const std::string& date, int firstSecond, int count, int step)
{
    std::string lines;
    char time[16];  // "hh:mm:ss"; room for any int so that no compiler sees a cut
    for (int i = 0; i < count; ++i) {
        const int second = firstSecond + i * step;
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
        Reading reading{date, time, "1", "0"};
        reading.distance[0] = "1200";
        lines += dataLine(reading);
    }
    return lines;
}

std::string withExtraField(std::string_view line, int after)
{
    std::size_t comma = 0;
    for (int field = 0; field <= after; ++field)
        comma = line.find(',', field == 0 ? 0 : comma + 1);
    return std::string(line.substr(0, comma)).append(",7").append(line.substr(comma));
}

std::string busyDay(const std::string& date, int shift)
{
    std::string day = headerLine();
    char time[16];  // "hh:mm:ss"; room for any int so that no compiler sees a cut
    for (int second = 0; second < 86400; ++second) {
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
        Reading reading{date, time, std::to_string(second / 600 % 4), "0"};
        reading.distance[0] = std::to_string(100 + (second * 7 + shift) % 3900);
        reading.direction[0] = std::to_string(second % 360);
        day += dataLine(reading);
    }
    return day;
}

} // namespace kep::test
