// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_registry.h"

#include "socket_calls.h"

#include <algorithm>

namespace kep {

namespace {

// Bytes already come that its worker has yet to read: a client that asked
// and waits for its answer, neither idle nor slow, whose connection must stay.
bool requestUnread(socket_t sock)
{
    return socket_calls::readableWithin(sock, std::chrono::milliseconds(0));
}

} // namespace

bool ConnectionRegistry::admit()
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(mutex_);
    const Clock::time_point deadline = Clock::now() + limits_.admissionWait;
    for (;;) {
        if (closing_)
            return false;
        if (admitted_ < limits_.connections) {
            ++admitted_;
            return true;
        }
        // The connection that has waited longest for its request, once past its grace.
        const Clock::time_point now = Clock::now();
        auto longest = connections_.end();
        for (auto connection = connections_.begin(); connection != connections_.end(); ++connection)
            if (!connection->evicted && connection->activity == Activity::Waiting && !requestUnread(connection->sock)
                && (longest == connections_.end() || connection->waitingSince < longest->waitingSince))
                longest = connection;
        if (longest != connections_.end() && now - longest->waitingSince >= limits_.requestGrace) {
            longest->evicted = true;
            socket_calls::shutdownBoth(longest->sock);
            return true;
        }
        if (now >= deadline)
            return false;
        // Until a place comes free, a connection starts waiting, or the longest waiting passes its grace.
        Clock::time_point wake = deadline;
        if (longest != connections_.end())
            wake = std::min(wake, longest->waitingSince + limits_.requestGrace);
        changed_.wait_until(lock, wake);
    }
}

void ConnectionRegistry::closeAll()
{
    const std::lock_guard lock(mutex_);
    closing_ = true;
    for (Connection& connection : connections_)
        socket_calls::shutdownBoth(connection.sock);
    changed_.notify_all();
}

ConnectionRegistry::Entry::Entry(ConnectionRegistry& registry, socket_t sock) : registry_(registry)
{
    const std::lock_guard lock(registry_.mutex_);
    connection_ = registry_.connections_.insert(registry_.connections_.end(),
                                                {sock, Activity::Waiting, std::chrono::steady_clock::now(), false});
    if (registry_.closing_)
        socket_calls::shutdownBoth(sock);
}

ConnectionRegistry::Entry::~Entry()
{
    const std::lock_guard lock(registry_.mutex_);
    if (connection_->activity == Activity::Streaming)
        --registry_.streams_;
    if (!connection_->evicted)
        --registry_.admitted_;
    registry_.connections_.erase(connection_);
    registry_.changed_.notify_all();
}

void ConnectionRegistry::Entry::setActivity(Activity activity)
{
    if (connection_->activity == Activity::Streaming)
        --registry_.streams_;
    connection_->activity = activity;
    if (activity == Activity::Waiting) {
        connection_->waitingSince = std::chrono::steady_clock::now();
        registry_.changed_.notify_all();
    }
}

void ConnectionRegistry::Entry::waiting()
{
    const std::lock_guard lock(registry_.mutex_);
    setActivity(Activity::Waiting);
}

void ConnectionRegistry::Entry::answering()
{
    const std::lock_guard lock(registry_.mutex_);
    setActivity(Activity::Answering);
}

bool ConnectionRegistry::Entry::streaming()
{
    const std::lock_guard lock(registry_.mutex_);
    if (connection_->activity != Activity::Streaming && registry_.streams_ >= registry_.limits_.streams)
        return false;
    if (connection_->activity != Activity::Streaming)
        ++registry_.streams_;
    connection_->activity = Activity::Streaming;
    return true;
}

} // namespace kep
