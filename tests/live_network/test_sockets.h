// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The test's side of a loopback connection, one file per system
// (test_sockets_posix.cpp, test_sockets_windows.cpp). A socket is an int: a
// descriptor, or on Windows a SOCKET, whose values are small.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace kep::test::sockets {

// A socket connected to 127.0.0.1:`port`; -1 when it cannot connect.
int connectLoopback(int port);

// Sends every byte of `bytes` that the peer takes; never raises SIGPIPE.
void sendAll(int sock, std::string_view bytes);

// Ends the sending side: the peer reads the end of the request.
void endSending(int sock);

// What one receive gives within `wait`: bytes (more than 0), 0 once the peer
// closed, less than 0 when nothing came in time or the receive failed.
std::ptrdiff_t receiveWithin(int sock, char* buffer, std::size_t size, std::chrono::milliseconds wait);

void closeSocket(int sock);

} // namespace kep::test::sockets
