// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/record_reader.h"

#include "file_bytes.h"
#include "archive/failure.h"
#include "archive/record_parser.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

namespace kep {

namespace {

ArchiveSeries readOneFile(const QString& folderPath, const QString& name, FileBuffer& buffer,
                          const TextEncoding& encoding, ColumnSet columns, Instant t_start, Instant t_end)
{
    const std::string_view bytes = readFileBytes(folderPath + name, buffer);
    try {
        ArchiveSeries part = parseRecords(bytes, encoding, columns, t_start, t_end);
        shrinkSeries(part);
        return part;
    } catch (const Failure& failure) {
        throw failure.inFile(name);
    }
}

} // namespace

ArchiveSeries readArchive(const QString& folderPath, const QStringList& files, const TextEncoding& encoding,
                          ColumnSet columns, Instant t_start, Instant t_end)
{
    // Files are parsed on every core, each into its own part; the parts are
    // then joined in selection order. Only the files being parsed are held
    // in memory, and the parts keep only what the charts need. A failure
    // stops the taking of later files, and the first failure in reading
    // order is the one reported, as if the files were read one by one.
    const std::size_t count = std::size_t(files.size());
    std::vector<std::variant<std::monostate, ArchiveSeries, std::exception_ptr>> parts(count);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{count};

    const auto work = [&] {
        FileBuffer buffer;  // one file's bytes at a time, its memory reused
        for (std::size_t i = next++; i < count && i < firstFailure; i = next++) {
            try {
                parts[i] = readOneFile(folderPath, files[qsizetype(i)], buffer, encoding, columns, t_start, t_end);
            } catch (...) {
                parts[i] = std::current_exception();
                for (std::size_t seen = firstFailure; i < seen && !firstFailure.compare_exchange_weak(seen, i);)
                    ;
            }
        }
    };
    const std::size_t threads = std::min<std::size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    {
        std::vector<std::jthread> workers;
        for (std::size_t t = 1; t < threads; ++t)
            workers.emplace_back(work);
        work();
    }

    std::vector<ArchiveSeries> read;
    read.reserve(count);
    for (auto& part : parts) {
        if (auto* failure = std::get_if<std::exception_ptr>(&part))
            std::rethrow_exception(*failure);
        read.push_back(std::move(std::get<ArchiveSeries>(part)));
    }
    parts.clear();
    return joinSeries(read);
}

} // namespace kep
