// SPDX-License-Identifier: MIT
#include "web/WebServer.h"

#include "web/ListenQueue.h"
#include "web/WebApp.h"

#include <httplib.h>

#include <exception>

namespace {

constexpr size_t kMaxUriBytes = 4096;
constexpr size_t kMaxHeaderBytes = size_t(16) * 1024;
constexpr size_t kMaxBodyBytes = size_t(1024) * 1024;
constexpr time_t kReadTimeoutSeconds = 10;
constexpr time_t kKeepAliveSeconds = 5;
constexpr size_t kKeepAliveRequests = 100;

// Page answers may be cached for five minutes and assets for a day; None, and any value not
// listed, gets no-store.
const char *cacheControl(CacheKind kind)
{
    switch (kind) {
    case CacheKind::Page:
        return "public, max-age=300";
    case CacheKind::Asset:
        return "public, max-age=86400";
    case CacheKind::None:
        break;
    }
    return "no-store";
}

// Estimates each header's size on the wire: the name, the value and 4 more bytes for ": " and the
// CRLF, e.g. "Host: a.b" counts 4 + 3 + 4 = 11.
size_t headerBytes(const httplib::Headers &headers)
{
    size_t total = 0;
    for (const auto &[name, value] : headers)
        total += name.size() + value.size() + 4;
    return total;
}

// "*" matches any tag, and a substring search lets a list of several tags match as well.
bool matchesTag(const std::string &ifNoneMatch, const QByteArray &tag)
{
    return ifNoneMatch == "*" || ifNoneMatch.find(tag.toStdString()) != std::string::npos;
}

} // namespace

// Members are built in declaration order, so `queue` is constructed after the `http` it takes;
// `tag` is copied once from the app, and every cacheable answer carries that same tag.
struct WebServer::Impl {
    WebApp &app;
    httplib::Server http;
    std::string tag;
    ListenQueue queue{http};

    void answer(const httplib::Request &request, httplib::Response &response)
    {
        const WebAnswer answer = app.handle({request.method, request.path, request.params, request.body});
        response.status = answer.status;
        if (!answer.location.isEmpty())
            response.set_header("Location", answer.location.toStdString());
        if (answer.retryAfterSeconds > 0)
            response.set_header("Retry-After", std::to_string(answer.retryAfterSeconds));
        // Cache-Control is set on every answer, so non-cacheable ones are explicitly marked
        // no-store.
        response.set_header("Cache-Control", cacheControl(answer.cache));
        // ETag and revalidation apply only to cacheable answers. A 304 returns before set_content,
        // so no body is sent, while the headers already set still go out.
        if (answer.cache != CacheKind::None) {
            response.set_header("ETag", tag);
            if (matchesTag(request.get_header_value("If-None-Match"), app.entityTag())) {
                response.status = 304;
                return;
            }
        }
        response.set_content(answer.body.constData(), size_t(answer.body.size()), answer.contentType.constData());
    }
};

WebServer::WebServer(WebApp &app) : d(new Impl{app, {}, app.entityTag().toStdString()})
{
    httplib::Server &http = d->http;
    // One pool thread per connection, up to kConnectionThreads; connections beyond that wait to be
    // accepted.
    http.new_task_queue = [] { return new httplib::ThreadPool(size_t(kConnectionThreads)); };
    http.set_read_timeout(kReadTimeoutSeconds);
    http.set_write_timeout(kReadTimeoutSeconds);
    http.set_keep_alive_timeout(kKeepAliveSeconds);
    http.set_keep_alive_max_count(kKeepAliveRequests);
    // Headers and body go out in separate writes: without this the body waits for the client's delayed ACK.
    http.set_tcp_nodelay(true);
    http.set_payload_max_length(kMaxBodyBytes);
    http.set_default_headers({{"Content-Security-Policy",
                               "default-src 'none'; img-src 'self'; style-src 'self'; script-src 'self'; "
                               "form-action 'self'; base-uri 'none'; frame-ancestors 'none'"},
                              {"X-Content-Type-Options", "nosniff"},
                              {"Referrer-Policy", "no-referrer"}});
    // Runs before any handler: a target over 4096 bytes gets 414 and headers over 16 KiB get 431,
    // so the app never sees them.
    http.set_pre_routing_handler([](const httplib::Request &request, httplib::Response &response) {
        if (request.target.size() > kMaxUriBytes) {
            response.status = 414;
            return httplib::Server::HandlerResponse::Handled;
        }
        if (headerBytes(request.headers) > kMaxHeaderBytes) {
            response.status = 431;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });
    const auto handler = [this](const httplib::Request &request, httplib::Response &response) {
        d->answer(request, response);
    };
    // Every GET and POST path goes to the app, which does its own routing, including its own
    // NotFound answers.
    http.Get(".*", handler);
    http.Post(".*", handler);
    // Any exception escaping the app becomes a plain-text 500 that reveals nothing about the
    // exception.
    http.set_exception_handler([](const httplib::Request &, httplib::Response &response, const std::exception_ptr &) {
        response.status = 500;
        response.set_content("Внутренняя ошибка сервера.", "text/plain; charset=utf-8");
    });
}

WebServer::~WebServer() = default;

int WebServer::bind(const QString &host, int port)
{
    const std::string address = host.toStdString();
    // With port 0 the library chooses a free port and returns it (or -1); otherwise the boolean
    // result of bind_to_port is mapped to the requested port or to -1.
    const int bound = port == 0 ? d->http.bind_to_any_port(address) : d->http.bind_to_port(address, port) ? port : -1;
    // The listen queue is lengthened only once a socket is actually bound.
    if (bound >= 0)
        d->queue.lengthen();
    return bound;
}

bool WebServer::serve()
{
    // Works only after a successful bind().
    return d->http.listen_after_bind();
}

void WebServer::stop()
{
    d->http.stop();
}
