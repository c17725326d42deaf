// SPDX-License-Identifier: GPL-3.0-or-later
// The record reader on one archive file's bytes: any bytes give readings or a
// Failure, nothing else, and the readings keep the reader's promises.
//
// Input: one byte choosing the column set and the encoding, the window's start
// and end as calendar fields (see FuzzInput::instant), then the file's bytes.

#include "fuzz_input.h"

#include "archive/failure.h"
#include "archive/record_parser.h"

#include <array>
#include <optional>
#include <string_view>
#include <cstdlib>
#include <iostream>

namespace {

using kep::ArchiveSeries;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::cerr << "broken promise: " << what << '\n';
        std::abort();
    }
}

const kep::TextEncoding& encodingOf(std::uint8_t choice)
{
    // UTF-8, a single-byte code page that decodes every byte, and a
    // multi-byte one in which bytes below 0x80 can follow a lead byte.
    static const std::array<kep::TextEncoding, 3> encodings{
        kep::TextEncoding::utf8(), kep::TextEncoding::named("ISO-8859-15"), kep::TextEncoding::named("SHIFT_JIS")};
    return encodings[choice % encodings.size()];
}

void checkWarnings(const ArchiveSeries& s)
{
    require(s.warning_indi.size() == s.size() && s.warning_flag.size() == s.size(), "warning columns match datelist");
    require(s.distance.empty() && s.direction4.empty() && !s.largestDistance, "flash columns stay empty");
    for (std::size_t i = 0; i < s.size(); ++i)
        require((s.warning_indi[i] >= 1 && s.warning_indi[i] <= 3) || s.warning_flag[i] != 0,
                "a kept warning reading shows a level or a flag");
}

void checkFlashes(const ArchiveSeries& s)
{
    for (const auto* column : {&s.distance, &s.distance2, &s.distance3, &s.distance4})
        require(column->size() == s.size(), "distance columns match datelist");
    for (const auto* column : {&s.direction, &s.direction2, &s.direction3, &s.direction4})
        require(column->size() == s.size(), "direction columns match datelist");
    require(s.warning_indi.empty() && s.warning_flag.empty(), "warning columns stay empty");
    require(s.largestDistance.has_value() == (s.readingCount > 0), "a largest distance exactly when readings exist");
    for (std::size_t i = 0; i < s.size(); ++i) {
        require(s.distance[i] != 0 || s.distance2[i] != 0 || s.distance3[i] != 0 || s.distance4[i] != 0,
                "a kept flash reading holds a flash");
        require(s.distance[i] <= *s.largestDistance, "no slot-1 distance above the largest");
    }
}

// The storm report's set converts the fields of both: it fails whenever the
// set read fails, and otherwise keeps every reading of the window in its runs
// and the flash readings as the flash set does.
void checkBoth(std::string_view bytes, const kep::TextEncoding& encoding, kep::ColumnSet columns,
               const std::optional<ArchiveSeries>& read, kep::Instant t_start, kep::Instant t_end)
{
    std::optional<ArchiveSeries> both;
    try {
        both = kep::parseRecords(bytes, encoding, kep::ColumnSet::Both, t_start, t_end);
    } catch (const kep::Failure&) {
    }
    if (!read) {
        require(!both, "both sets fail where one fails");
        return;
    }
    if (!both)
        return;  // the other set's fields are at fault
    require(both->readingCount == read->readingCount, "both sets count the same readings");
    std::int64_t inRuns = 0;
    for (const kep::LevelRun& run : both->levelRuns) {
        inRuns += run.count;
        require(run.count >= 1 && (run.count == 1) == (run.step == 0) && run.level <= 3, "runs are well formed");
        const kep::Instant last{run.first.seconds + std::int64_t(run.count - 1) * run.step};
        require(t_start <= run.first && last <= t_end, "every run lies in the window");
    }
    require(inRuns == both->readingCount, "the runs hold every reading");
    if (columns == kep::ColumnSet::Flashes)
        require(both->datelist == read->datelist && both->distance4 == read->distance4
                    && both->direction == read->direction && both->largestDistance == read->largestDistance,
                "both sets keep the flash readings");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kep::fuzz::FuzzInput input(data, size);
    const std::uint8_t choice = input.byte();
    const auto t_start = input.instant();
    const auto t_end = input.instant();
    if (!t_start || !t_end)
        return -1;  // not worth keeping in the corpus
    const auto columns = choice & 1 ? kep::ColumnSet::Flashes : kep::ColumnSet::Warnings;

    std::optional<ArchiveSeries> read;
    try {
        read = kep::parseRecords(input.rest(), encodingOf(choice >> 1), columns, *t_start, *t_end);
    } catch (const kep::Failure&) {
    }
    checkBoth(input.rest(), encodingOf(choice >> 1), columns, read, *t_start, *t_end);
    if (!read)
        return 0;
    const ArchiveSeries& series = *read;
    require(series.readingCount >= std::int64_t(series.size()), "every kept reading is counted");
    for (kep::Instant t : series.datelist)
        require(*t_start <= t && t <= *t_end, "every reading lies in the window");
    if (columns == kep::ColumnSet::Warnings)
        checkWarnings(series);
    else
        checkFlashes(series);
    return 0;
}
