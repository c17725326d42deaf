// SPDX-License-Identifier: GPL-3.0-or-later
#include "guarded_stream.h"

#include "socket_calls.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace kep {

GuardedStream::GuardedStream(socket_t sock, HeadLimits limits, std::chrono::milliseconds ioTimeout,
                             std::function<void()> headWhole)
    : sock_(sock), limits_(limits), ioTimeout_(ioTimeout), headWhole_(std::move(headWhole)),
      deadline_(Clock::now() + ioTimeout)
{
}

void GuardedStream::beginRequest(Clock::time_point deadline)
{
    deadline_ = deadline;
    head_ = HeadState::Reading;
    inRequestLine_ = true;
    lineBytes_ = 0;
    headerBytes_ = 0;
    headBytes_ = 0;
}

bool GuardedStream::is_readable() const
{
    return begin_ < end_ || socket_calls::readableWithin(sock_, ioTimeout_);
}

bool GuardedStream::is_writable() const
{
    return socket_calls::writableWithin(sock_, ioTimeout_);
}

bool GuardedStream::fill()
{
    const bool inHead = head_ == HeadState::Reading;
    const auto wait = inHead ? std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now()) : ioTimeout_;
    if (!socket_calls::readableWithin(sock_, std::max(wait, std::chrono::milliseconds(0)))) {
        if (inHead)
            head_ = HeadState::TimedOut;
        return false;
    }
    const std::ptrdiff_t received = socket_calls::receiveSome(sock_, buffer_.data(), buffer_.size());
    if (received <= 0) {
        if (inHead)
            head_ = HeadState::Closed;
        return false;
    }
    begin_ = 0;
    end_ = std::size_t(received);
    return true;
}

std::size_t GuardedStream::headBytesAllowed(std::size_t available)
{
    std::size_t taken = 0;
    while (taken < available && head_ == HeadState::Reading) {
        const char byte = buffer_[begin_ + taken];
        if (inRequestLine_ ? lineBytes_ == limits_.requestLineBytes : headerBytes_ == limits_.headerBytes) {
            head_ = inRequestLine_ ? HeadState::LineTooLong : HeadState::HeadersTooLong;
            break;
        }
        ++taken;
        ++headBytes_;
        ++lineBytes_;
        if (!inRequestLine_)
            ++headerBytes_;
        if (byte != '\n')
            continue;
        // A line of its line end alone ends the headers.
        if (!inRequestLine_ && lineBytes_ <= 2) {
            head_ = HeadState::Whole;
            headWhole_();
        }
        inRequestLine_ = false;
        lineBytes_ = 0;
    }
    return taken;
}

ssize_t GuardedStream::read(char* ptr, std::size_t size)
{
    const bool wasReading = head_ == HeadState::Reading;
    // A head cut short reads as ended, so that the library answers it; a
    // connection that sent nothing of a request is closed unanswered.
    const auto ended = [this] {
        const bool cut = head_ == HeadState::Closed || head_ == HeadState::TimedOut;
        return cut && headBytes_ == 0 ? -1 : 0;
    };
    if (head_ != HeadState::Reading && head_ != HeadState::Whole)
        return ended();
    if (begin_ == end_ && !fill())
        return ended();
    std::size_t n = std::min(size, end_ - begin_);
    if (wasReading)
        n = headBytesAllowed(n);
    std::memcpy(ptr, buffer_.data() + begin_, n);
    begin_ += n;
    return ssize_t(n);
}

ssize_t GuardedStream::write(const char* ptr, std::size_t size)
{
    if (!socket_calls::writableWithin(sock_, ioTimeout_))
        return -1;
    return socket_calls::sendSome(sock_, ptr, size);
}

void GuardedStream::get_remote_ip_and_port(std::string& ip, int& port) const
{
    socket_calls::addressOf(sock_, true, ip, port);
}

void GuardedStream::get_local_ip_and_port(std::string& ip, int& port) const
{
    socket_calls::addressOf(sock_, false, ip, port);
}

} // namespace kep
