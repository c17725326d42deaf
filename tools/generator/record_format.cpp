// SPDX-License-Identifier: GPL-3.0-or-later
#include "record_format.h"

#include <array>
#include <charconv>
#include <stdexcept>
#include <string_view>

namespace kep::bench {

namespace {

// Room for any one field and its comma: an int64 takes at most 20 characters.
constexpr std::size_t maxFieldBytes = 24;

char* twoDigits(char* p, int v)
{
    p[0] = static_cast<char>('0' + v / 10 % 10);
    p[1] = static_cast<char>('0' + v % 10);
    return p + 2;
}

char* integer(char* p, std::int64_t v) { return std::to_chars(p, p + maxFieldBytes, v).ptr; }

// `v` in units of 10^-decimals, written with exactly `decimals` digits after the point.
char* fixed(char* p, int v, int decimals)
{
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    int scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    p = integer(p, v / scale);
    *p++ = '.';
    for (int digit = scale / 10, rest = v % scale; digit > 0; rest %= digit, digit /= 10)
        *p++ = static_cast<char>('0' + rest / digit);
    return p;
}

char* text(char* p, std::string_view s) { return std::copy(s.begin(), s.end(), p); }

// "DD/MM/YY"
char* dateText(char* p, Date d)
{
    p = twoDigits(p, d.day);
    *p++ = '/';
    p = twoDigits(p, d.month);
    *p++ = '/';
    return twoDigits(p, d.year % 100);
}

} // namespace

bool isValidDate(Date d)
{
    if (d.month < 1 || d.month > 12 || d.day < 1)
        return false;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    constexpr std::array<int, 12> monthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return d.day <= monthDays[d.month - 1] + (leap && d.month == 2 ? 1 : 0);
}

// Both directions count years from March, so that the leap day ends the year;
// 719468 is the day number of 0000-03-01.
std::int64_t dayNumberOf(Date d)
{
    const std::int64_t y = d.year - (d.month <= 2 ? 1 : 0);
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    const std::int64_t dayOfYear = (153 * (d.month + (d.month > 2 ? -3 : 9)) + 2) / 5 + d.day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

Date dateOfDayNumber(std::int64_t days)
{
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
    Date d;
    d.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    d.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    d.year = static_cast<int>(yearOfEra + era * 400 + (d.month <= 2 ? 1 : 0));
    return d;
}

std::string archiveFileName(Date d)
{
    std::string name = "KEP_DATA_DDMMYY.CSV";
    char* p = name.data() + 9;
    p = twoDigits(p, d.day);
    p = twoDigits(p, d.month);
    twoDigits(p, d.year % 100);
    return name;
}

RecordLayout::RecordLayout(int f1Index)
{
    if (f1Index < minF1Index || f1Index > maxF1Index)
        throw std::invalid_argument("the index of \"Flash1 Distance\" must be from " + std::to_string(minF1Index)
                                    + " to " + std::to_string(maxF1Index) + ", not " + std::to_string(f1Index));
    columns_ = {{"Date", Value::date}, {"Time", Value::time}, {"Type", Value::kind}};
    const std::array<Column, 11> measurements = {{
        {"Record", Value::record},
        {"Field Strength (kV/m)", Value::field},
        {"Field Mean 1 Min (kV/m)", Value::fieldMean},
        {"Field Max 1 Min (kV/m)", Value::fieldMax},
        {"Field Min 1 Min (kV/m)", Value::fieldMin},
        {"Mill Speed (rpm)", Value::millSpeed},
        {"Internal Temp (C)", Value::internalTemp},
        {"External Temp (C)", Value::externalTemp},
        {"Humidity (%)", Value::humidity},
        {"Supply Voltage (V)", Value::supplyVoltage},
        {"Battery Voltage (V)", Value::batteryVoltage},
    }};
    const int warningLevelIndex = f1Index - 6;
    for (int i = 0; static_cast<int>(columns_.size()) < warningLevelIndex; ++i)
        columns_.push_back(i < static_cast<int>(measurements.size())
                               ? measurements[i]
                               : Column{"Spare " + std::to_string(i + 1 - measurements.size()), Value::spare});
    columns_.insert(columns_.end(), {
        {"Warning Level", Value::warningLevel},
        {"Warning Flag", Value::warningFlag},
        {"Warning Timer (s)", Value::warningTimer},
        {"Flashes 1 Min", Value::flashes1Min},
        {"Flashes 10 Min", Value::flashes10Min},
        {"Nearest Flash 10 Min", Value::nearest10Min},
    });
    for (int slot = 0; slot < 4; ++slot) {
        const std::string flash = "Flash" + std::to_string(slot + 1);
        columns_.insert(columns_.end(), {
            {flash + " Distance", Value::flashDistance, slot},
            {flash + " Direction", Value::flashDirection, slot},
            {flash + " Polarity", Value::flashPolarity, slot},
            {flash + " Peak Current (kA)", Value::flashPeakCurrent, slot},
            {flash + " Strokes", Value::flashStrokes, slot},
        });
    }
    columns_.insert(columns_.end(), {
        {"Heater", Value::heater},
        {"Pressure (hPa)", Value::pressure},
        {"Checksum", Value::checksum},
    });
}

std::string RecordLayout::fileHead(Date day, std::uint64_t seed, int cadence) const
{
    std::array<char, 8> date{};
    dateText(date.data(), day);
    std::string head = "KEP-500 Thunderstorm Detector,Data Log\r\n"
                       "Serial Number,K5-"
                     + std::to_string(100000 + seed % 900000)
                     + "\r\n"
                       "Firmware,4.2.17\r\n"
                       "Logging Interval (s),"
                     + std::to_string(cadence) + "\r\nLog Date," + std::string(date.data(), date.size()) + "\r\n";
    for (const Column& c : columns_)
        head += c.name + ',';
    head.back() = '\r';
    head += '\n';
    return head;
}

std::size_t RecordLayout::maxLineBytes() const { return columns_.size() * maxFieldBytes + 2; }

char* RecordLayout::formatLine(char* out, Date day, int secondOfDay, int record, const Reading& r) const
{
    char* p = out;
    for (const Column& c : columns_) {
        const Flash& f = r.flashes[static_cast<std::size_t>(c.slot)];
        switch (c.value) {
        case Value::date: p = dateText(p, day); break;
        case Value::time:
            p = twoDigits(p, secondOfDay / 3600);
            *p++ = ':';
            p = twoDigits(p, secondOfDay / 60 % 60);
            *p++ = ':';
            p = twoDigits(p, secondOfDay % 60);
            break;
        case Value::kind: p = text(p, "DATA:"); break;
        case Value::record: p = integer(p, record); break;
        case Value::field: p = fixed(p, r.field, 3); break;
        case Value::fieldMean: p = fixed(p, r.fieldMean, 3); break;
        case Value::fieldMax: p = fixed(p, r.fieldMax, 3); break;
        case Value::fieldMin: p = fixed(p, r.fieldMin, 3); break;
        case Value::millSpeed: p = integer(p, r.millSpeed); break;
        case Value::internalTemp: p = fixed(p, r.internalTemp, 2); break;
        case Value::externalTemp: p = fixed(p, r.externalTemp, 2); break;
        case Value::humidity: p = fixed(p, r.humidity, 1); break;
        case Value::supplyVoltage: p = fixed(p, r.supplyVoltage, 2); break;
        case Value::batteryVoltage: p = fixed(p, r.batteryVoltage, 2); break;
        case Value::spare: *p++ = '0'; break;
        case Value::warningLevel: p = integer(p, r.warningLevel); break;
        case Value::warningFlag: p = integer(p, r.warningFlag); break;
        case Value::warningTimer: p = integer(p, r.warningTimer); break;
        case Value::flashes1Min: p = integer(p, r.flashes1Min); break;
        case Value::flashes10Min: p = integer(p, r.flashes10Min); break;
        case Value::nearest10Min: p = integer(p, r.nearest10Min); break;
        case Value::flashDistance: p = integer(p, f.distance); break;
        case Value::flashDirection: p = integer(p, f.direction); break;
        case Value::flashPolarity: p = integer(p, f.polarity); break;
        case Value::flashPeakCurrent: p = integer(p, f.peakCurrent); break;
        case Value::flashStrokes: p = integer(p, f.strokes); break;
        case Value::heater: *p++ = r.heater ? '1' : '0'; break;
        case Value::pressure: p = fixed(p, r.pressure, 1); break;
        case Value::checksum: {
            // Sum of the line's bytes before this field, modulo 256.
            unsigned sum = 0;
            for (const char* q = out; q != p; ++q)
                sum += static_cast<unsigned char>(*q);
            p = integer(p, sum % 256);
            break;
        }
        }
        *p++ = ',';
    }
    p[-1] = '\r';
    *p++ = '\n';
    return p;
}

} // namespace kep::bench
