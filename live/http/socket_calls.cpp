// SPDX-License-Identifier: GPL-3.0-or-later
// The socket calls both systems spell alike; the system's socket headers
// come with httplib.h (socket_calls.h) on either.
#include "socket_calls.h"

#include <cstdlib>

namespace kep::socket_calls {

void addressOf(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* named = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(sock, named, &length) : ::getsockname(sock, named, &length)) != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(named, length, host, sizeof(host), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = int(std::strtol(service, nullptr, 10));
}

} // namespace kep::socket_calls
