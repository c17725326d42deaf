// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The few socket calls a served connection needs: those spelt alike on both
// systems in socket_calls.cpp, the others one file per system
// (socket_calls_posix.cpp, socket_calls_windows.cpp).

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace kep::socket_calls {

// Whether `sock` can be read (or has been closed) or written within `wait`.
bool readableWithin(socket_t sock, std::chrono::milliseconds wait);
bool writableWithin(socket_t sock, std::chrono::milliseconds wait);

// Whether the peer closed its side: `sock` reads as ended now. For a
// client that sends nothing more, as one of /events does.
bool peerClosed(socket_t sock);

// Bytes read into `buffer`: more than 0, 0 once the peer closed, less than 0 on a failure.
std::ptrdiff_t receiveSome(socket_t sock, char* buffer, std::size_t size);
// Bytes sent from `bytes`, less than 0 on a failure; never raises SIGPIPE.
std::ptrdiff_t sendSome(socket_t sock, const char* bytes, std::size_t size);

// Lets `listening` hold `connections` accepted connections not yet taken,
// where the system allows changing it once listening.
void widenBacklog(socket_t listening, int connections);

// Ends both directions: a read or write waiting on `sock` in another thread returns.
void shutdownBoth(socket_t sock);
void closeSocket(socket_t sock);

// The address and port of this end (`peer` false) or of the other.
void addressOf(socket_t sock, bool peer, std::string& ip, int& port);

} // namespace kep::socket_calls
