// SPDX-License-Identifier: GPL-3.0-or-later
#include "gated_server.h"

#include "socket_calls.h"

#include <cassert>
#include <string_view>

namespace kep {

namespace {

// Set while the accepting thread hands over a connection the registry turned away.
thread_local bool turningAway = false;
thread_local ServedConnection* served = nullptr;

// Runs each admitted connection on the library's pool; one that is not is
// answered at once on the accepting thread.
class GatedTaskQueue final : public httplib::ThreadPool {
public:
    GatedTaskQueue(ConnectionRegistry& registry, std::size_t workers) : ThreadPool(workers), registry_(registry) {}

    void enqueue(std::function<void()> fn) override
    {
        if (registry_.admit()) {
            ThreadPool::enqueue(std::move(fn));
            return;
        }
        turningAway = true;
        fn();
        turningAway = false;
    }

private:
    ConnectionRegistry& registry_;
};

// Connections the system holds for the accepting thread; one more is refused.
constexpr int listenBacklog = CPPHTTPLIB_LISTEN_BACKLOG > 256 ? CPPHTTPLIB_LISTEN_BACKLOG : 256;

// Sent whole without waiting: a new socket's send buffer is empty.
constexpr std::string_view turnedAway = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 5\r\nContent-Length: 0\r\n"
                                        "Connection: close\r\n\r\n";

} // namespace

GatedServer::GatedServer(ConnectionRegistry& registry, ConnectionLimits limits, ConnectionTimes times,
                         HeadLimits headLimits)
    : registry_(registry), times_(times), headLimits_(headLimits)
{
    new_task_queue = [this, limits] { return new GatedTaskQueue(registry_, limits.connections); };
    // What the library tells a client in each answer's Keep-Alive header.
    set_keep_alive_max_count(std::size_t(times.requestsPerConnection));
    set_keep_alive_timeout(std::chrono::duration_cast<std::chrono::seconds>(times.head).count());
}

void GatedServer::widenBacklog()
{
    socket_calls::widenBacklog(svr_sock_, listenBacklog);
}

ServedConnection& GatedServer::current()
{
    assert(served != nullptr);
    return *served;
}

bool GatedServer::process_and_close_socket(socket_t sock)
{
    if (turningAway) {
        socket_calls::sendSome(sock, turnedAway.data(), turnedAway.size());
        socket_calls::shutdownBoth(sock);
        socket_calls::closeSocket(sock);
        return false;
    }
    bool answered = false;
    {
        ConnectionRegistry::Entry entry(registry_, sock);
        // From its head on, a request is being answered: never closed to make room.
        GuardedStream stream(sock, headLimits_, times_.io, [&entry] { entry.answering(); });
        ServedConnection connection{stream, entry};
        served = &connection;
        for (int request = 0; request < times_.requestsPerConnection && svr_sock_ != INVALID_SOCKET; ++request) {
            entry.waiting();
            stream.beginRequest(GuardedStream::Clock::now() + times_.head);
            bool closedByPeer = false;
            const bool last = request + 1 == times_.requestsPerConnection;
            answered = process_request(stream, last, closedByPeer, nullptr);
            if (!answered || closedByPeer || connection.closeAfter || stream.head() != HeadState::Whole)
                break;
        }
        served = nullptr;
    }
    socket_calls::shutdownBoth(sock);
    socket_calls::closeSocket(sock);
    return answered;
}

} // namespace kep
