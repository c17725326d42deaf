// SPDX-License-Identifier: GPL-3.0-or-later
#include "test_sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>

namespace kep::test::sockets {

int connectLoopback(int port)
{
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

void sendAll(int sock, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        bytes.remove_prefix(std::size_t(n));
    }
}

void endSending(int sock)
{
    ::shutdown(sock, SHUT_WR);
}

std::ptrdiff_t receiveWithin(int sock, char* buffer, std::size_t size, std::chrono::milliseconds wait)
{
    pollfd ready{sock, POLLIN, 0};
    if (::poll(&ready, 1, int(wait.count())) <= 0)
        return -1;
    return ::recv(sock, buffer, size, 0);
}

void closeSocket(int sock)
{
    ::close(sock);
}

} // namespace kep::test::sockets
