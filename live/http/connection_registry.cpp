// SPDX-License-Identifier: GPL-3.0-or-later
#include "connection_registry.h"

#include "socket_calls.h"


namespace kep {

bool ConnectionRegistry::admit()
{
    std::unique_lock lock(mutex_);
    std::list<Connection>::iterator longest;
    // Every place answering or streaming: a place may come free within a moment.
    const auto placeOrWaiting = [&] {
        if (closing_ || admitted_ < limits_.connections)
            return true;
        longest = connections_.end();
        for (auto connection = connections_.begin(); connection != connections_.end(); ++connection)
            if (!connection->evicted && connection->activity == Activity::Waiting
                && (longest == connections_.end() || connection->waitingSince < longest->waitingSince))
                longest = connection;
        return longest != connections_.end();
    };
    if (!changed_.wait_for(lock, limits_.admissionWait, placeOrWaiting) || closing_)
        return false;
    if (admitted_ < limits_.connections) {
        ++admitted_;
        return true;
    }
    longest->evicted = true;
    socket_calls::shutdownBoth(longest->sock);
    return true;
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
