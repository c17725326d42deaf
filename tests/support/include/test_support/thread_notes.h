// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notes a piece of the watch hands over from a thread of its own,
// collected for a test to read.

#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace kep::test {

class ThreadNotes {
public:
    // What the piece calls with each note, from any thread.
    std::function<void(const QString&)> sink()
    {
        return [this](const QString& note) {
            const std::lock_guard lock(mutex_);
            notes_.append(note);
        };
    }
    QStringList all()
    {
        const std::lock_guard lock(mutex_);
        return notes_;
    }

private:
    std::mutex mutex_;
    QStringList notes_;
};

} // namespace kep::test
