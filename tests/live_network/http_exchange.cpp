// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_exchange.h"

#include "test_sockets.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kep::test {

namespace {

void parseHead(HttpAnswer& answer, const std::string& head)
{
    std::size_t lineEnd = head.find("\r\n");
    answer.statusLine = head.substr(0, lineEnd);
    if (answer.statusLine.size() >= 12)
        std::from_chars(answer.statusLine.data() + 9, answer.statusLine.data() + 12, answer.status);
    while (lineEnd != std::string::npos && lineEnd + 2 < head.size()) {
        const std::size_t begin = lineEnd + 2;
        lineEnd = head.find("\r\n", begin);
        const std::string line = head.substr(begin, lineEnd - begin);
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string name = line.substr(0, colon);
        std::ranges::transform(name, name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        answer.headers.emplace(name, line.substr(line.find_first_not_of(' ', colon + 1)));
    }
}

} // namespace

std::string HttpAnswer::header(const std::string& name) const
{
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

int connectTo(int port)
{
    return sockets::connectLoopback(port);
}

HttpAnswer exchange(int port, const std::string& request, std::chrono::milliseconds timeout, bool halfClose)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const Clock::time_point until = began + timeout;
    HttpAnswer answer;
    const int sock = connectTo(port);
    if (sock < 0)
        return answer;
    sockets::sendAll(sock, request);
    if (halfClose)
        sockets::endSending(sock);
    std::string bytes;
    std::size_t headEnd = std::string::npos;
    std::size_t expected = std::string::npos;
    for (;;) {
        if (headEnd != std::string::npos && expected != std::string::npos && bytes.size() >= headEnd + 4 + expected)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        char buffer[65536];
        const std::ptrdiff_t n = left.count() > 0 ? sockets::receiveWithin(sock, buffer, sizeof(buffer), left) : -1;
        if (n <= 0)
            break;
        bytes.append(buffer, std::size_t(n));
        if (headEnd == std::string::npos && (headEnd = bytes.find("\r\n\r\n")) != std::string::npos) {
            parseHead(answer, bytes.substr(0, headEnd + 2));
            const std::string length = answer.header("content-length");
            if (!length.empty())
                expected = std::stoul(length);
            // A HEAD or a 304 has no body whatever its length says.
            if (request.starts_with("HEAD "))
                expected = 0;
        }
    }
    sockets::closeSocket(sock);
    if (headEnd != std::string::npos)
        answer.body = bytes.substr(headEnd + 4);
    answer.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    return answer;
}

HttpAnswer get(int port, const std::string& target, const std::string& method)
{
    return test::exchange(port, method + ' ' + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
}

EventClient::EventClient(int port) : sock_(connectTo(port))
{
    const std::string request = "GET /events HTTP/1.1\r\nHost: x\r\nAccept: text/event-stream\r\n\r\n";
    sockets::sendAll(sock_, request);
}

EventClient::~EventClient()
{
    sockets::closeSocket(sock_);
}

std::string EventClient::until(const std::string& text, std::chrono::milliseconds timeout)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + timeout;
    for (;;) {
        if (const std::size_t at = received_.find(text, taken_); at != std::string::npos) {
            std::string came = received_.substr(taken_, at + text.size() - taken_);
            taken_ = at + text.size();
            return came;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        char buffer[4096];
        const std::ptrdiff_t n = left.count() > 0 ? sockets::receiveWithin(sock_, buffer, sizeof(buffer), left) : -1;
        if (n < 0)
            return "timed out after: " + received_.substr(taken_);
        if (n == 0)
            return "closed after: " + received_.substr(taken_);
        received_.append(buffer, std::size_t(n));
    }
}

} // namespace kep::test
