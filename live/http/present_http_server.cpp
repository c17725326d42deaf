// SPDX-License-Identifier: GPL-3.0-or-later
#include "live_http/present_http_server.h"

#include "connection_registry.h"
#include "gated_server.h"
#include "live_page.h"
#include "served_charts.h"
#include "served_present.h"
#include "socket_calls.h"

#include "live_publish/present_change.h"
#include "live_publish/published_formats.h"

#include "archive/failure.h"
#include "parallel/parallel_steps.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>

namespace kep {

namespace {

using namespace std::chrono_literals;
using httplib::DataSink;
using httplib::Request;
using httplib::Response;

std::string_view reasonOf(int status)
{
    switch (status) {
    case 404: return "Not found: only the fixed routes are served.\n";
    case 405: return "Only GET and HEAD are answered.\n";
    case 408: return "The request did not come whole in time.\n";
    case 414: return "The request line is too long.\n";
    case 431: return "The request's headers are too large.\n";
    case 503: return "Not yet: the watch has not ended its first round, or every place is taken.\n";
    default: return "The request could not be read.\n";
    }
}

// The library answers 400 to a head the guarded stream cut short.
int statusOf(HeadState head, int status)
{
    if (status != 400)
        return status;
    switch (head) {
    case HeadState::LineTooLong: return 414;
    case HeadState::HeadersTooLong: return 431;
    case HeadState::TimedOut: return 408;
    default: return status;
    }
}

// `seconds`: when to ask again.
void answerUnavailable(Response& res, std::int64_t seconds = 1)
{
    res.status = 503;
    res.set_header("Retry-After", std::to_string(seconds));
}

// What a stream on /events has sent.
struct EventStream {
    socket_t sock;
    bool started = false;
    std::uint64_t round = 0;
    std::uint64_t statusRound = 0;
};

} // namespace

struct PresentHttpServer::Serving {
    using Answer = std::function<void(const Request&, Response&, std::string_view contentType)>;
    struct Route {
        std::string path;
        std::string_view contentType;
        Answer answer;
    };

    explicit Serving(const HttpServeOptions& options)
        : limits(options.limits),
          registry({options.limits.connections, options.limits.streams, std::chrono::milliseconds(100)}),
          server(registry, {options.limits.connections, options.limits.streams, std::chrono::milliseconds(100)},
                 {options.limits.head, options.limits.io, 100}, HeadLimits{}),
          charts(options.charts)
    {
        for (const published::RouteFormat& format : published::routes())
            routes.push_back({format.path, format.contentType, answerFor(format.path)});
        server.set_pre_routing_handler([this](const Request& req, Response& res) {
            route(req, res);
            return httplib::Server::HandlerResponse::Handled;
        });
        server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
            ServedConnection& connection = GatedServer::current();
            res.status = statusOf(connection.stream.head(), res.status);
            connection.closeAfter = connection.closeAfter || connection.stream.head() != HeadState::Whole;
            if (res.body.empty())
                res.set_content(std::string(reasonOf(res.status)), "text/plain; charset=utf-8");
            return httplib::Server::HandlerResponse::Handled;
        }));
        server.set_post_routing_handler([](const Request&, Response& res) {
            res.set_header("X-Content-Type-Options", "nosniff");
            if (GatedServer::current().closeAfter) {
                res.headers.erase("Keep-Alive");
                res.set_header("Connection", "close");
            }
        });
    }

    Answer answerFor(const std::string& path)
    {
        if (path == "/")
            return [](const Request&, Response& res, std::string_view type) {
                res.set_header("Cache-Control", "no-cache");
                res.set_header("Content-Security-Policy",
                               "default-src 'none'; img-src 'self'; connect-src 'self'; style-src 'unsafe-inline'; "
                               "script-src 'unsafe-inline'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
                res.set_content(std::string(livePage()), std::string(type));
            };
        if (path == "/status.json")
            return [this](const Request&, Response& res, std::string_view type) {
                res.set_header("Cache-Control", "no-store");
                if (const auto documents = present.latest())
                    res.set_content(documents->statusJson, std::string(type));
                else
                    answerUnavailable(res);
            };
        if (path == "/health")
            return [this](const Request&, Response& res, std::string_view type) {
                res.set_header("Cache-Control", "no-store");
                if (const auto documents = present.latest()) {
                    res.status = documents->health.httpStatus;
                    res.set_content(documents->health.body, std::string(type));
                } else {
                    answerUnavailable(res);
                }
            };
        if (path == "/metrics")
            return [this](const Request&, Response& res, std::string_view type) {
                if (const auto documents = present.latest())
                    res.set_content(documents->metrics, std::string(type));
                else
                    answerUnavailable(res);
            };
        if (path == "/events")
            return [this](const Request&, Response& res, std::string_view type) { answerEvents(res, type); };
        return [this, path](const Request&, Response& res, std::string_view type) {
            res.set_header("Cache-Control", "no-cache");
            const std::shared_ptr<const std::string> bytes = charts.bytes(path);
            if (!bytes) {
                res.status = 404;
                return;
            }
            res.set_content_provider(bytes->size(), std::string(type),
                                     [bytes](std::size_t offset, std::size_t length, DataSink& sink) {
                                         return sink.write(bytes->data() + offset, length);
                                     });
        };
    }

    void route(const Request& req, Response& res)
    {
        ServedConnection& connection = GatedServer::current();
        if (req.method != "GET" && req.method != "HEAD") {
            res.status = 405;
            res.set_header("Allow", "GET, HEAD");
            // Its body, if any, is never read.
            connection.closeAfter = true;
            return;
        }
        for (const Route& route : routes)
            if (req.path == route.path) {
                route.answer(req, res, route.contentType);
                return;
            }
        res.status = 404;
    }

    void answerEvents(Response& res, std::string_view type)
    {
        ServedConnection& connection = GatedServer::current();
        if (!connection.entry.streaming()) {
            answerUnavailable(res, limits.retry.count() / 1000 + 1);
            return;
        }
        res.set_header("Cache-Control", "no-store");
        auto stream = std::make_shared<EventStream>();
        stream->sock = connection.stream.socket();
        res.set_chunked_content_provider(std::string(type), [this, stream](std::size_t, DataSink& sink) {
            std::string events = nextEvents(*stream);
            return !events.empty() && sink.write(events.data(), events.size());
        });
    }

    // What a stream sends next: at its start the retry time and the present
    // at once; then each round's events, or a comment after a heartbeat's
    // time without one; nothing once the server stops.
    std::string nextEvents(EventStream& stream)
    {
        std::string events;
        std::shared_ptr<const ServedDocuments> documents;
        if (!stream.started) {
            stream.started = true;
            events = "retry: " + std::to_string(limits.retry.count()) + "\n\n";
            documents = present.latest();
        } else {
            // In short waits, so that a client that went away frees its place soon.
            const auto heartbeatAt = ServedPresent::Clock::now() + limits.heartbeat;
            do {
                documents = present.after(stream.round, std::min(heartbeatAt, ServedPresent::Clock::now() + 500ms));
                if ((!documents && stopping) || socket_calls::peerClosed(stream.sock))
                    return {};
            } while ((!documents || documents->round == stream.round) && ServedPresent::Clock::now() < heartbeatAt);
        }
        if (documents && documents->round != stream.round) {
            if (documents->statusRound != stream.statusRound)
                events += documents->statusEvent;
            events += documents->roundEvent;
            stream.round = documents->round;
            stream.statusRound = documents->statusRound;
        } else if (events.empty()) {
            events = ": waiting for the next round\n\n";
        }
        return events;
    }

    HttpLimits limits;
    ConnectionRegistry registry;
    GatedServer server;
    ServedPresent present;
    ServedCharts charts;
    std::vector<Route> routes;
    PresentChange change;
    std::uint64_t rounds = 0;
    std::uint64_t statusRound = 0;
    std::string statusEvent;
    std::atomic<bool> stopping = false;
    std::atomic<bool> listenEnded = false;
    int port = 0;
    std::optional<StepAside> listening;  // the library's loop of accepting connections
};

PresentHttpServer::PresentHttpServer(const HttpServeOptions& options) : serving_(std::make_unique<Serving>(options))
{
    Serving& serving = *serving_;
    const ServeAddress& address = options.address;
    const std::string named = (address.host.find(':') != std::string::npos ? '[' + address.host + ']' : address.host)
                              + ':' + std::to_string(address.port);
    if (address.port == 0)
        serving.port = serving.server.bind_to_any_port(address.host);
    else if (serving.server.bind_to_port(address.host, address.port))
        serving.port = address.port;
    if (serving.port <= 0)
        throw Failure("cannot listen on " + named
                      + ": the port is taken, or the address is not one of this computer's");
    serving.server.widenBacklog();
    serving.listening.emplace([&serving] {
        serving.server.listen_after_bind();
        serving.listenEnded = true;
    });
    // The library's stop does nothing before it listens.
    while (!serving.server.is_running() && !serving.listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

PresentHttpServer::~PresentHttpServer()
{
    Serving& serving = *serving_;
    serving.stopping = true;
    serving.present.stop();
    serving.registry.closeAll();
    serving.server.stop();
    serving.listening->finish();
}

int PresentHttpServer::port() const
{
    return serving_->port;
}

void PresentHttpServer::publish(const PresentState& present, const std::string& statusJson, const RoundFacts& round)
{
    Serving& serving = *serving_;
    auto documents = std::make_shared<ServedDocuments>();
    documents->round = ++serving.rounds;
    if (serving.change.take(statusJson)) {
        serving.statusRound = documents->round;
        serving.statusEvent = eventFrame("status", statusJson, documents->round);
    }
    documents->statusRound = serving.statusRound;
    documents->statusEvent = serving.statusEvent;
    documents->statusJson = statusJson;
    documents->metrics = metricsText(present, round, documents->round);
    documents->health = healthDocument(present, round);
    documents->roundEvent = eventFrame("round", roundEventData(present, round, documents->round), std::nullopt);
    if (round.chartsRedrawn)
        serving.charts.redrawn();
    serving.present.publish(std::move(documents));
}

} // namespace kep
