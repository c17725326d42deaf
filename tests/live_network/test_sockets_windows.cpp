// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_sockets.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

namespace kep::test::sockets {

namespace {

// Winsock is started once for the test program.
void startWinsock()
{
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    (void)started;
}

int chunkOf(std::size_t size)
{
    return int(std::min<std::size_t>(size, INT_MAX));
}

} // namespace

int connectLoopback(int port)
{
    startWinsock();
    const SOCKET sock = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (sock == INVALID_SOCKET)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(u_short(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::closesocket(sock);
        return -1;
    }
    return int(sock);
}

void sendAll(int sock, std::string_view bytes)
{
    while (!bytes.empty()) {
        const int n = ::send(SOCKET(sock), bytes.data(), chunkOf(bytes.size()), 0);
        if (n <= 0)
            return;
        bytes.remove_prefix(std::size_t(n));
    }
}

void endSending(int sock)
{
    ::shutdown(SOCKET(sock), SD_SEND);
}

std::ptrdiff_t receiveWithin(int sock, char* buffer, std::size_t size, std::chrono::milliseconds wait)
{
    WSAPOLLFD ready{SOCKET(sock), POLLRDNORM, 0};
    if (::WSAPoll(&ready, 1, int(wait.count())) <= 0)
        return -1;
    return ::recv(SOCKET(sock), buffer, chunkOf(size), 0);
}

void closeSocket(int sock)
{
    ::closesocket(SOCKET(sock));
}

} // namespace kep::test::sockets
