// SPDX-License-Identifier: GPL-3.0-or-later
// Times a round of kep-plot watch's reading on a large day file:
//   kep-live-bench DAY_FILE [--rounds N]
// copies the complete lines of DAY_FILE's first 12 MB into a folder of its
// own beside a year of other (empty) day files, reads it once, then N times (default 100) appends the next 60 lines
// and times one call of the incremental reader (both column sets, as the
// watch reads) and one update of the live view (the reader, the readings
// kept, the present with the storm's track and the approach alarm) on the
// window of that day, its now the last reading appended, as a watch keeping
// pace with the detector sees it. Prints one line of results.

#include "live/live_follow.h"
#include "live/live_readings.h"

#include "archive/incremental_reader.h"
#include "archive/instant.h"
#include "archive/text_encoding.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t initialBytes = 12'000'000;
constexpr int linesPerRound = 60;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename Work>
double milliseconds(Work&& work)
{
    const auto began = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// The day of a "KEP_DATA_DDMMYY.CSV" name.
std::optional<kep::Instant> dayOf(const std::string& name)
{
    int fields[3] = {};
    for (int i = 0; i < 3; ++i) {
        const char* first = name.data() + 9 + 2 * i;
        if (name.size() < 15 || std::from_chars(first, first + 2, fields[i]).ptr != first + 2)
            return std::nullopt;
    }
    return kep::instantOf({2000 + fields[2], fields[1], fields[0], 0, 0, 0});
}

void append(const std::string& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::app).write(bytes.data(), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    int rounds = 100;
    if (arguments.size() == 3 && arguments[1] == "--rounds")
        std::from_chars(arguments[2].data(), arguments[2].data() + arguments[2].size(), rounds);
    else if (arguments.size() != 1) {
        std::cerr << "usage: kep-live-bench DAY_FILE [--rounds N]\n";
        return 64;
    }
    std::ifstream in(arguments[0], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = QFileInfo(QString::fromStdString(arguments[0])).fileName().toStdString();
    const std::optional<kep::Instant> day = dayOf(name);
    const std::size_t cut = bytes.rfind('\n', initialBytes);
    if (!day || bytes.size() <= initialBytes || cut == std::string::npos) {
        std::cerr << "kep-live-bench: " << arguments[0] << " is no day file of more than 12 MB\n";
        return 1;
    }

    QTemporaryDir folder;
    const std::string copy = folder.filePath(QString::fromStdString(name)).toStdString();
    append(copy, std::string_view(bytes).substr(0, cut + 1));
    // Each round lists the folder: a year of other day files beside it, as in an archive folder.
    for (int back = 1; back <= 365; ++back)
        append(folder.filePath(kep::formatInstant(kep::Instant{day->seconds - back * kep::secondsPerDay},
                                                  "KEP_DATA_%d%m%y.CSV"))
                   .toStdString(),
               {});
    const kep::Instant from = *day;
    const kep::Instant to{day->seconds + kep::secondsPerDay - 1};
    const QString folderPath = folder.path() + '/';
    kep::IncrementalReader reader(folderPath, kep::TextEncoding::utf8(), kep::liveColumnSets);
    kep::LiveFollow follow(folderPath, kep::TextEncoding::utf8(), kep::SafetyRule{});
    const double firstRead = milliseconds([&] { reader.read(from, to); });
    follow.update(from, to);
    int roundsWithTrack = 0;

    std::vector<double> readerRounds;
    std::vector<double> followRounds;
    std::uint64_t bytesRead = 0;
    std::size_t next = cut + 1;
    while (int(readerRounds.size()) < rounds) {
        std::size_t end = next;
        int lines = 0;
        for (std::size_t lineFeed; lines < linesPerRound && (lineFeed = bytes.find('\n', end)) != std::string::npos; ++lines)
            end = lineFeed + 1;
        if (lines < linesPerRound)
            break;
        append(copy, std::string_view(bytes).substr(next, end - next));
        next = end;
        kep::ReadRound round;
        readerRounds.push_back(milliseconds([&] { round = reader.read(from, to); }));
        bytesRead += round.bytesRead;
        if (round.appended.empty() || round.appended.front().series.front().readingCount != linesPerRound) {
            std::cerr << "kep-live-bench: a round did not read its " << linesPerRound << " new lines\n";
            return 1;
        }
        const kep::LevelRun& last = round.appended.front().series[1].levelRuns.back();
        const kep::Instant now{last.first.seconds + std::int64_t(last.count - 1) * last.step};
        kep::LiveUpdate update;
        followRounds.push_back(milliseconds([&] { update = follow.update(from, now); }));
        roundsWithTrack += update.present.track.has_value();
    }
    if (readerRounds.empty()) {
        std::cerr << "kep-live-bench: no lines left to append after the first 12 MB\n";
        return 1;
    }
    std::cout << std::fixed << std::setprecision(3) << "live round on a " << double(cut + 1) / 1e6 << " MB day file, " << linesPerRound
              << " new lines a round, " << readerRounds.size() << " rounds: incremental reader median "
              << median(readerRounds) << " ms, largest " << *std::max_element(readerRounds.begin(), readerRounds.end())
              << " ms, " << bytesRead / std::max<std::size_t>(readerRounds.size(), 1)
              << " bytes read a round; live view update median " << median(followRounds)
              << " ms, largest " << *std::max_element(followRounds.begin(), followRounds.end()) << " ms, "
              << roundsWithTrack << " rounds with a track; first read of the file " << firstRead << " ms\n";
    return 0;
}
