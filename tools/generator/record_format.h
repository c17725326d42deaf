// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text of one archive file as the detector writes it: a few preamble
// lines, the header line and one data line per reading, each ended by CRLF.

#include "storm_model.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kep::bench {

struct Date {
    int year = 2000;
    int month = 1;
    int day = 1;
};

bool isValidDate(Date d);
// Days since 1970-01-01 on the proleptic Gregorian calendar, and back.
std::int64_t dayNumberOf(Date d);
Date dateOfDayNumber(std::int64_t days);

// "KEP_DATA_" + DDMMYY + ".CSV"
std::string archiveFileName(Date d);

// The columns of the detector's records. "Flash1 Distance" stands at
// `f1Index`; the warning level and flag 6 and 5 fields before it; the four
// flash slots take 5 fields each from there (distance, direction, polarity,
// peak current, strokes). Station measurements fill the fields in front,
// "Spare n" columns when there are more fields than measurements.
class RecordLayout {
public:
    // Date, time and "DATA:" come before the warning level.
    static constexpr int minF1Index = 9;
    static constexpr int maxF1Index = 200;

    // Throws std::invalid_argument when `f1Index` is outside the range above.
    explicit RecordLayout(int f1Index);

    // The preamble and the header line of the file of `day`.
    std::string fileHead(Date day, std::uint64_t seed, int cadence) const;

    // The most bytes formatLine can write.
    std::size_t maxLineBytes() const;

    // Writes the data line of `r`, taken at `secondOfDay` on `day` and the
    // `record`th reading of its file; returns the end of what it wrote.
    char* formatLine(char* out, Date day, int secondOfDay, int record, const Reading& r) const;

private:
    enum class Value {
        date, time, kind, record, field, fieldMean, fieldMax, fieldMin, millSpeed,
        internalTemp, externalTemp, humidity, supplyVoltage, batteryVoltage, spare,
        warningLevel, warningFlag, warningTimer, flashes1Min, flashes10Min, nearest10Min,
        flashDistance, flashDirection, flashPolarity, flashPeakCurrent, flashStrokes,
        heater, pressure, checksum,
    };
    struct Column {
        std::string name;
        Value value;
        int slot = 0; // flash slot 0-3 of the flash columns
    };

    std::vector<Column> columns_;
};

} // namespace kep::bench
