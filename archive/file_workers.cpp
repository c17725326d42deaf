// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/file_workers.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace kep {

namespace detail {

void workOnThreads(std::size_t count, std::size_t threads,
                   const std::function<std::function<void(std::size_t)>()>& begin)
{
    std::vector<std::exception_ptr> failures(count);
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> firstFailure{count};

    const auto worker = [&] {
        const std::function<void(std::size_t)> work = begin();
        for (std::size_t i = next++; i < count && i < firstFailure; i = next++) {
            try {
                work(i);
            } catch (...) {
                failures[i] = std::current_exception();
                for (std::size_t seen = firstFailure; i < seen && !firstFailure.compare_exchange_weak(seen, i);)
                    ;
            }
        }
    };
    threads = std::min(count, threads);
    {
        std::vector<std::jthread> workers;
        for (std::size_t t = 1; t < threads; ++t)
            workers.emplace_back(worker);
        worker();
    }
    if (firstFailure < count)
        std::rethrow_exception(failures[firstFailure]);
}

} // namespace detail

void forEachFileOnEveryCore(std::size_t count, const std::function<void(std::size_t, FileBuffer&)>& work)
{
    forEachOnEveryCore<FileBuffer>(count, work);
}

void forEachOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work)
{
    detail::workOnThreads(count, threads, [&work] { return work; });
}

} // namespace kep
