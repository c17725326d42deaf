// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_calls.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kep::socket_calls {

namespace {

bool readyWithin(socket_t sock, short events, std::chrono::milliseconds wait)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point until = Clock::now() + wait;
    for (;;) {
        pollfd request{sock, events, 0};
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
        const int ready = ::poll(&request, 1, int(std::max<std::chrono::milliseconds::rep>(left.count(), 0)));
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR)
            return false;
    }
}

} // namespace

bool readableWithin(socket_t sock, std::chrono::milliseconds wait)
{
    return readyWithin(sock, POLLIN, wait);
}

bool writableWithin(socket_t sock, std::chrono::milliseconds wait)
{
    return readyWithin(sock, POLLOUT, wait);
}

bool peerClosed(socket_t sock)
{
    char byte;
    return readableWithin(sock, std::chrono::milliseconds(0)) && ::recv(sock, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

std::ptrdiff_t receiveSome(socket_t sock, char* buffer, std::size_t size)
{
    ssize_t received;
    do
        received = ::recv(sock, buffer, size, 0);
    while (received < 0 && errno == EINTR);
    return received;
}

std::ptrdiff_t sendSome(socket_t sock, const char* bytes, std::size_t size)
{
    ssize_t sent;
    do
        sent = ::send(sock, bytes, size, MSG_NOSIGNAL);
    while (sent < 0 && errno == EINTR);
    return sent;
}

void widenBacklog(socket_t listening, int connections)
{
    // Listening again on a listening socket sets its backlog anew.
    ::listen(listening, connections);
}

void shutdownBoth(socket_t sock)
{
    ::shutdown(sock, SHUT_RDWR);
}

void closeSocket(socket_t sock)
{
    ::close(sock);
}

} // namespace kep::socket_calls
