// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A test's side of an HTTP exchange on loopback, byte for byte: what it
// sends is sent as given, malformed or cut short, and what comes back is
// split into status, headers and body.

#include <chrono>
#include <cstddef>
#include <map>
#include <string>

namespace kep::test {

struct HttpAnswer {
    int status = 0;          // 0: the connection closed (or timed out) before a status line
    std::string statusLine;
    std::multimap<std::string, std::string> headers;  // names in lower case
    std::string body;        // as sent, chunked framing included
    double milliseconds = 0; // from connecting to the end of the answer

    std::string header(const std::string& name) const;
};

// Connects to 127.0.0.1:`port`, sends `request`, and reads until the
// server closes, the answer's Content-Length is read, or `timeout` passes.
// With `halfClose`, ends its sending side after the request.
HttpAnswer exchange(int port, const std::string& request,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000), bool halfClose = false);

// A GET (or `method`) of `target` with a Host header, the connection closed after.
HttpAnswer get(int port, const std::string& target, const std::string& method = "GET");

// A connected socket to 127.0.0.1:`port`; -1 when it cannot connect.
int connectTo(int port);

// A client of /events reading what comes as it comes.
class EventClient {
public:
    explicit EventClient(int port);
    ~EventClient();
    EventClient(const EventClient&) = delete;
    EventClient& operator=(const EventClient&) = delete;

    // Reads until `text` has come after what earlier calls took, or `timeout`
    // passes; what came, after "timed out after: " or "closed after: " when
    // it did not come.
    std::string until(const std::string& text, std::chrono::milliseconds timeout = std::chrono::milliseconds(3000));

private:
    int sock_;
    std::string received_;
    std::size_t taken_ = 0;
};

} // namespace kep::test
