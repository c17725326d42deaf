// SPDX-License-Identifier: GPL-3.0-or-later
// kep-archive-gen: writes a made-up detector archive, one file a day, for
// benchmarks, tests and the sample archive.

#include "record_format.h"
#include "storm_model.h"
#include "system_files.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;
using namespace kep::bench;

namespace {

constexpr std::string_view usage =
    "Usage: kep-archive-gen --out DIR --start YYYY-MM-DD --days N [--seed S]\n"
    "                       [--cadence SECONDS | --per-second N] [--f1-index K]\n"
    "                       [--range-noise SHARE] [--bearing-noise DEGREES]\n"
    "Writes a made-up detector archive into DIR: one file a day named\n"
    "KEP_DATA_DDMMYY.CSV, with readings every SECONDS seconds (default 1)\n"
    "from 00:00:00 of the start day, the same for the same seed (default 1).\n"
    "N readings a second (up to 1000) log each second's weather N times, each\n"
    "line with its own record number: a day then weighs about N times 13 MB.\n"
    "K is the field index of \"Flash1 Distance\" in the header (default 20).\n"
    "SHARE (0 to 0.9, as 0.3 for 30 %) and DEGREES (0 to 180) misplace each\n"
    "flash as a detector does: its distance by a factor drawn evenly from\n"
    "1 - SHARE to 1 + SHARE, its direction by a normal error of standard\n"
    "deviation DEGREES; the storms stay those of the same seed (default 0: exact).\n";

// A mistake on the command line: reported with the usage.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Options {
    fs::path out;
    Date start;
    int days = 0;
    std::uint64_t seed = 1;
    int cadence = 1;
    int perSecond = 1;  // data lines for each second's reading
    int f1Index = 20;
    DetectorNoise noise;
};

template <typename Number>
Number numberOption(std::string_view name, std::string_view text, Number low, Number high)
{
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        throw UsageError(std::string(name) + " wants a whole number from " + std::to_string(low) + " to "
                         + std::to_string(high) + ", not \"" + std::string(text) + "\"");
    return value;
}

// A decimal number from `low` to `high` (named as `range`), with a point, as "0.3".
double decimalOption(std::string_view name, std::string_view text, double low, double high, std::string_view range)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !(value >= low && value <= high))
        throw UsageError(std::string(name) + " wants a number from " + std::string(range) + ", not \"" + std::string(text)
                         + "\"");
    return value;
}

// The two-digit years of the file names and records stand for 2000-2099.
Date dateOption(std::string_view text)
{
    const auto bad = [&] {
        return UsageError("--start wants a date YYYY-MM-DD from 2000-01-01 to 2099-12-31, not \"" + std::string(text)
                          + "\"");
    };
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        throw bad();
    Date d;
    try {
        d.year = numberOption("--start", text.substr(0, 4), 2000, 2099);
        d.month = numberOption("--start", text.substr(5, 2), 1, 12);
        d.day = numberOption("--start", text.substr(8, 2), 1, 31);
    } catch (const UsageError&) {
        throw bad();
    }
    if (!isValidDate(d))
        throw bad();
    return d;
}

// Returns nothing when --help was asked for.
std::optional<Options> parseOptions(int argc, char** argv)
{
    Options o;
    bool haveOut = false, haveStart = false, haveDays = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = argv[i];
        if (name == "--help" || name == "-h")
            return std::nullopt;
        const auto value = [&]() -> std::string_view {
            if (i + 1 == argc)
                throw UsageError(std::string(name) + " wants a value");
            return argv[++i];
        };
        if (name == "--out") {
            value();
            o.out = argumentPath(argv, i);
            haveOut = !o.out.empty();
        } else if (name == "--start") {
            o.start = dateOption(value());
            haveStart = true;
        } else if (name == "--days") {
            o.days = numberOption(name, value(), 1, 36500);
            haveDays = true;
        } else if (name == "--seed") {
            o.seed = numberOption<std::uint64_t>(name, value(), 0, UINT64_MAX);
        } else if (name == "--cadence") {
            o.cadence = numberOption(name, value(), 1, 86400);
        } else if (name == "--per-second") {
            o.perSecond = numberOption(name, value(), 1, 1000);
        } else if (name == "--range-noise") {
            o.noise.rangeShare = decimalOption(name, value(), 0, 0.9, "0 to 0.9");
        } else if (name == "--bearing-noise") {
            o.noise.bearingDegrees = decimalOption(name, value(), 0, 180, "0 to 180");
        } else if (name == "--f1-index") {
            o.f1Index = numberOption(name, value(), RecordLayout::minF1Index, RecordLayout::maxF1Index);
        } else {
            throw UsageError("unknown option \"" + std::string(name) + "\"");
        }
    }
    if (!haveOut || !haveStart || !haveDays)
        throw UsageError("--out, --start and --days are required");
    if (o.cadence > 1 && o.perSecond > 1)
        throw UsageError("--cadence and --per-second exclude each other");
    const Date last = dateOfDayNumber(dayNumberOf(o.start) + o.days - 1);
    if (last.year > 2099)
        throw UsageError("the archive would run past 2099-12-31, which two-digit years cannot name");
    return o;
}

// A path in a message, in UTF-8 on Windows.
std::string shown(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

std::runtime_error fileError(const char* what, const fs::path& path)
{
    return std::runtime_error(std::string("cannot ") + what + " " + shown(path) + ": " + std::strerror(errno));
}

// Writes one day file through a temporary file in the same folder, renamed
// over the target only when every byte is written. Lines are formatted into a
// large buffer that goes out in a few big writes.
class DayFile {
public:
    DayFile(fs::path target, std::size_t maxLineBytes)
        : target_(std::move(target)),
          // "~gen-DDMMYY.part": the temporary name must not look like an
          // archive file to anyone reading the folder meanwhile.
          temporary_(target_.parent_path() / ("~gen-" + target_.filename().string().substr(9, 6) + ".part")),
          buffer_(std::max<std::size_t>(8u << 20, 4 * maxLineBytes)),
          maxLineBytes_(maxLineBytes)
    {
        file_ = openForWriting(temporary_);
        if (!file_)
            throw fileError("create", temporary_);
    }

    DayFile(const DayFile&) = delete;
    DayFile& operator=(const DayFile&) = delete;

    ~DayFile()
    {
        if (file_)
            std::fclose(file_);
        // After a failure leave nothing behind.
        if (!committed_) {
            std::error_code ignored;
            fs::remove(temporary_, ignored);
        }
    }

    // The file head goes out at once, so no size limit applies to it.
    void append(std::string_view text)
    {
        flush();
        writeOut(text.data(), text.size());
    }

    // Room for one line of at most maxLineBytes; `lineEnd` hands back where it ended.
    char* lineSpace()
    {
        if (buffer_.size() - used_ < maxLineBytes_)
            flush();
        return buffer_.data() + used_;
    }
    void lineEnd(char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }

    void commit()
    {
        flush();
        const int closed = std::fclose(file_);
        file_ = nullptr;
        if (closed != 0)
            throw fileError("write", temporary_);
        std::error_code error;
        fs::rename(temporary_, target_, error);
        if (error)
            throw std::runtime_error("cannot replace " + shown(target_) + ": " + error.message());
        committed_ = true;
    }

private:
    void flush()
    {
        writeOut(buffer_.data(), used_);
        used_ = 0;
    }
    void writeOut(const char* data, std::size_t size)
    {
        if (std::fwrite(data, 1, size, file_) != size)
            throw fileError("write", temporary_);
    }

    fs::path target_;
    fs::path temporary_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    std::size_t maxLineBytes_;
    std::FILE* file_ = nullptr;
    bool committed_ = false;
};

void writeArchive(const Options& o)
{
    std::error_code error;
    fs::create_directories(o.out, error);
    if (error)
        throw std::runtime_error("cannot create the folder " + shown(o.out) + ": " + error.message());

    const RecordLayout layout(o.f1Index);
    StormModel weather(o.seed, o.cadence, o.noise);
    const std::int64_t firstDay = dayNumberOf(o.start);
    // The readings run on one clock across midnight; a cadence that does not
    // divide a day shifts the first reading of later days.
    std::int64_t t = firstDay * 86400;
    for (std::int64_t dayNumber = firstDay; dayNumber < firstDay + o.days; ++dayNumber) {
        const Date day = dateOfDayNumber(dayNumber);
        DayFile file(o.out / archiveFileName(day), layout.maxLineBytes());
        file.append(layout.fileHead(day, o.seed, o.cadence));
        const std::int64_t dayEnd = (dayNumber + 1) * 86400;
        for (int record = 1; t < dayEnd; t += o.cadence) {
            const int secondOfDay = static_cast<int>(t - dayNumber * 86400);
            const Reading reading = weather.next(t);
            for (int line = 0; line < o.perSecond; ++line, ++record)
                file.lineEnd(layout.formatLine(file.lineSpace(), day, secondOfDay, record, reading));
        }
        file.commit();
    }
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const std::optional<Options> options = parseOptions(argc, argv);
        if (!options) {
            std::cout << usage;
            return 0;
        }
        writeArchive(*options);
        return 0;
    } catch (const UsageError& e) {
        std::cerr << "kep-archive-gen: " << e.what() << "\n\n" << usage;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "kep-archive-gen: " << e.what() << '\n';
        return 1;
    }
}
