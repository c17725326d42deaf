// SPDX-License-Identifier: GPL-3.0-or-later
#include "parallel/parallel_steps.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

namespace kep {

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

void forEachOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& work)
{
    workOnThreads(count, threads, [&work] { return work; });
}

StepAside::StepAside(std::function<void()> step)
    : thread_([this, step = std::move(step)] {
          try {
              step();
          } catch (...) {
              failure_ = std::current_exception();
          }
      })
{
}

void StepAside::finish()
{
    if (thread_.joinable())
        thread_.join();
    if (failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
}

} // namespace kep
