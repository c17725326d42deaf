// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command of kep-plot watch --on-change, run at each change of the
// present beside the rounds: one run at a time, in the order the changes
// came, each with the change in its environment. A run that fails, cannot
// start or outlasts its time is a note (and is ended), never a stop.

#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace kep {

class ChangeCommand {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // `words` the program and its arguments (commandWords), passed as they
    // are; `timeout` how long a run may take before it is ended (its process
    // group killed on POSIX systems); `noted` is handed each note, from the
    // runs' own thread; at most `waitingLimit` runs wait behind the one running.
    ChangeCommand(QStringList words, std::chrono::milliseconds timeout, std::function<void(const QString&)> noted,
                  std::size_t waitingLimit = 16);
    // Ends the run in progress and drops those waiting, each with a note.
    ~ChangeCommand();
    ChangeCommand(const ChangeCommand&) = delete;
    ChangeCommand& operator=(const ChangeCommand&) = delete;

    // Queues a run with `environment` added to this process's; `change`
    // names it in the notes ("stop at 2027-01-05 03:20:00"). Returns at once.
    // Beyond the waiting limit the run is dropped, with a note.
    void run(const QString& change, Environment environment);

    // Waits until no run waits or runs: for tests, the watch never waits.
    void waitUntilIdle();

private:
    struct Run {
        QString change;
        Environment environment;
    };

    void work();
    void runOne(const Run& run);

    QStringList words_;
    std::chrono::milliseconds timeout_;
    std::function<void(const QString&)> noted_;
    std::size_t waitingLimit_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Run> waiting_;
    bool running_ = false;
    bool ending_ = false;
    std::thread worker_;  // last: it starts once the rest is made
};

} // namespace kep
