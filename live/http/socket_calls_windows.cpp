// SPDX-License-Identifier: GPL-3.0-or-later
#include "socket_calls.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <limits>

namespace kep::socket_calls {

namespace {

bool readyWithin(socket_t sock, short events, std::chrono::milliseconds wait)
{
    WSAPOLLFD request{sock, events, 0};
    const auto milliseconds = std::clamp<std::chrono::milliseconds::rep>(wait.count(), 0, std::numeric_limits<int>::max());
    return ::WSAPoll(&request, 1, int(milliseconds)) > 0;
}

int chunkOf(std::size_t size)
{
    return int(std::min<std::size_t>(size, std::numeric_limits<int>::max()));
}

} // namespace

bool readableWithin(socket_t sock, std::chrono::milliseconds wait)
{
    return readyWithin(sock, POLLRDNORM, wait);
}

bool writableWithin(socket_t sock, std::chrono::milliseconds wait)
{
    return readyWithin(sock, POLLWRNORM, wait);
}

bool peerClosed(socket_t sock)
{
    char byte;
    return readableWithin(sock, std::chrono::milliseconds(0)) && ::recv(sock, &byte, 1, MSG_PEEK) <= 0;
}

std::ptrdiff_t receiveSome(socket_t sock, char* buffer, std::size_t size)
{
    return ::recv(sock, buffer, chunkOf(size), 0);
}

std::ptrdiff_t sendSome(socket_t sock, const char* bytes, std::size_t size)
{
    return ::send(sock, bytes, chunkOf(size), 0);
}

void widenBacklog(socket_t, int)
{
    // Winsock keeps the backlog of the first listen: there the library is
    // built from its header with CPPHTTPLIB_LISTEN_BACKLOG set (CMakeLists.txt).
}

void shutdownBoth(socket_t sock)
{
    ::shutdown(sock, SD_BOTH);
}

void closeSocket(socket_t sock)
{
    ::closesocket(sock);
}

} // namespace kep::socket_calls
