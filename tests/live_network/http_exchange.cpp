// SPDX-License-Identifier: GPL-3.0-or-later
#include "http_exchange.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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

HttpAnswer exchange(int port, const std::string& request, std::chrono::milliseconds timeout, bool halfClose)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point began = Clock::now();
    const Clock::time_point until = began + timeout;
    HttpAnswer answer;
    const int sock = connectTo(port);
    if (sock < 0)
        return answer;
    std::size_t sent = 0;
    while (sent < request.size()) {
        const ssize_t n = ::send(sock, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += std::size_t(n);
    }
    if (halfClose)
        ::shutdown(sock, SHUT_WR);
    std::string bytes;
    std::size_t headEnd = std::string::npos;
    std::size_t expected = std::string::npos;
    for (;;) {
        if (headEnd != std::string::npos && expected != std::string::npos && bytes.size() >= headEnd + 4 + expected)
            break;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        pollfd ready{sock, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0)
            break;
        char buffer[65536];
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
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
    ::close(sock);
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
    ::send(sock_, request.data(), request.size(), MSG_NOSIGNAL);
}

EventClient::~EventClient()
{
    ::close(sock_);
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
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        pollfd ready{sock_, POLLIN, 0};
        if (left <= 0 || ::poll(&ready, 1, int(left)) <= 0)
            return "timed out after: " + received_.substr(taken_);
        char buffer[4096];
        const ssize_t n = ::recv(sock_, buffer, sizeof(buffer), 0);
        if (n <= 0)
            return "closed after: " + received_.substr(taken_);
        received_.append(buffer, std::size_t(n));
    }
}

} // namespace kep::test
