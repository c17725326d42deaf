// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A served connection as the HTTP library reads and writes it, with the
// limits the library lacks: each request's head (request line and headers)
// must come whole before a deadline and within a size, and no read or write
// waits longer than a fixed time. Past a limit the head reads as ended, and
// the library answers 400, which the server turns into 408, 414 or 431.

#include <httplib.h>

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>

namespace kep {

enum class HeadState {
    Reading,        // the request's head has not ended yet
    Whole,          // its blank line came: what follows is the body or the next request
    LineTooLong,    // the request line ran past its limit
    HeadersTooLong, // the headers ran past theirs
    TimedOut,       // the head did not come whole before its deadline
    Closed,         // the peer closed, or the connection was closed to make room
};

struct HeadLimits {
    // One byte more than the library's own limit, so that it answers 414 itself.
    std::size_t requestLineBytes = CPPHTTPLIB_REQUEST_URI_MAX_LENGTH + 1;
    std::size_t headerBytes = 8192;  // all header lines with their line ends
};

class GuardedStream final : public httplib::Stream {
public:
    using Clock = std::chrono::steady_clock;

    // `headWhole` is called as each request's head has come whole, before
    // the library parses it.
    GuardedStream(socket_t sock, HeadLimits limits, std::chrono::milliseconds ioTimeout,
                  std::function<void()> headWhole);

    // A new request: its head must come whole by `deadline`.
    void beginRequest(Clock::time_point deadline);
    HeadState head() const { return head_; }

    bool is_readable() const override;
    bool is_writable() const override;
    ssize_t read(char* ptr, std::size_t size) override;
    ssize_t write(const char* ptr, std::size_t size) override;
    void get_remote_ip_and_port(std::string& ip, int& port) const override;
    void get_local_ip_and_port(std::string& ip, int& port) const override;
    socket_t socket() const override { return sock_; }

private:
    // Reads more from the socket into the buffer; false when nothing came.
    bool fill();
    // How many of the `available` buffered bytes the head may still take.
    std::size_t headBytesAllowed(std::size_t available);

    socket_t sock_;
    HeadLimits limits_;
    std::chrono::milliseconds ioTimeout_;
    std::function<void()> headWhole_;
    Clock::time_point deadline_;
    HeadState head_ = HeadState::Reading;
    bool inRequestLine_ = true;
    std::size_t lineBytes_ = 0;    // of the head's present line
    std::size_t headerBytes_ = 0;  // of the head after its request line
    std::size_t headBytes_ = 0;    // of the whole head so far
    std::array<char, 4096> buffer_{};
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
};

} // namespace kep
