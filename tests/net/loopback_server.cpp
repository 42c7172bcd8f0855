/*
 * Serves canned HTTP answers from a background thread and holds ports that refuse connections, so
 * client code can be tested without a network. The constructor registers the routes, binds, then
 * starts listening; url() turns the bound port into addresses for the tests. Handlers that must
 * wait go through waitUntil(), which sleeps on wake_ under mutex_ and watches gateOpen_ and
 * stopping_. openGate() and the destructor set those flags and notify, and the destructor does so
 * before it stops and joins the thread.
 */
#include "tests/net/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

namespace hogtest {

LoopbackServer::LoopbackServer() {
    // The routes go in before the thread exists, so no request can meet a half-filled table.
    addRoutes();
    // One request a connection: a client that keeps its connections (the process-wide one)
    // would otherwise hold a worker, and so the server's stop, for the keep-alive time.
    server_.set_keep_alive_max_count(1);
    // The port is known before the thread starts and does not change afterwards, so url() reads it
    // without the lock.
    port_ = server_.bind_to_any_port("127.0.0.1");
    if (port_ <= 0) throw std::runtime_error("the loopback server found no free port");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    // Bound already, so connections queue; this only keeps stop() from racing the start.
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

LoopbackServer::~LoopbackServer() {
    {
        // Set under the mutex: otherwise a handler that has just tested the flag but is not yet
        // asleep would miss the notification.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Comes after the wake-up, because the listening thread ends only when its running handlers
    // have returned; a request still waiting in /gate would hold the join for up to 30 seconds.
    server_.stop();
    thread_.join();
}

std::string LoopbackServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackServer::openGate() {
    {
        // The gate is not closed again, so later requests to /gate and later pieces of /stall do
        // not wait.
        std::lock_guard lock(mutex_);
        gateOpen_ = true;
    }
    wake_.notify_all();
}

template <class Predicate>
bool LoopbackServer::waitUntil(std::chrono::milliseconds limit, Predicate done) {
    std::unique_lock lock(mutex_);
    // The predicate runs with mutex_ held, which is why the handlers can read gateOpen_ without
    // locking. A timeout and a predicate that holds both give true; only a stop gives false.
    wake_.wait_for(lock, limit, [&] { return stopping_ || done(); });
    return !stopping_;
}

void LoopbackServer::addRoutes() {
    server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("hello", "text/plain");
    });
    server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_header("X-Seen-Type", req.get_header_value("Content-Type"));
        res.set_content(req.body, "application/octet-stream");
    });
    server_.Get(R"(/slow/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        const auto ms = std::chrono::milliseconds(std::stoi(req.matches[1]));
        if (waitUntil(ms, [] { return false; })) res.set_content("late", "text/plain");
    });
    server_.Get("/gate", [this](const httplib::Request&, httplib::Response& res) {
        if (waitUntil(std::chrono::seconds(30), [this] { return gateOpen_; }))
            res.set_content("opened", "text/plain");
    });
    server_.Get(R"(/bytes/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(std::string(std::stoul(req.matches[1]), 'x'), "text/plain");
    });
    server_.Get(R"(/trickle/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content_provider(
            std::stoul(req.matches[1]), "application/octet-stream",
            [this](size_t offset, size_t length, httplib::DataSink& sink) {
                // The first piece goes out at once and each later one waits. /trickle/2500 sends
                // 1024 bytes, then 1024 after 20 ms, then the last 452 after another 20 ms.
                // Returning false breaks the transfer off.
                if (offset > 0 && !waitUntil(std::chrono::milliseconds(20), [] { return false; }))
                    return false;
                const std::string piece(std::min<size_t>(1024, length), 'x');
                return sink.write(piece.data(), piece.size());
            });
    });
    server_.Get(R"(/stall/(\d+))", [this](const httplib::Request& req, httplib::Response& res) {
        res.set_content_provider(std::stoul(req.matches[1]), "application/octet-stream",
                                 [this](size_t offset, size_t length, httplib::DataSink& sink) {
                                     // After the first piece the provider only waits and then
                                     // fails, so the client sees a body shorter than its
                                     // Content-Length. With n up to 1024 the first piece is the
                                     // whole body and nothing stalls.
                                     if (offset > 0) {
                                         waitUntil(std::chrono::seconds(60),
                                                   [this] { return gateOpen_; });
                                         return false;
                                     }
                                     const std::string piece(std::min<size_t>(1024, length), 'x');
                                     return sink.write(piece.data(), piece.size());
                                 });
    });
    server_.Get(R"(/chunked/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const size_t total = std::stoul(req.matches[1]);
        res.set_chunked_content_provider(
            "text/plain", [total, sent = size_t{0}](size_t, httplib::DataSink& sink) mutable {
                // The count of bytes sent lives in the lambda, one copy for each response.
                // /chunked/600 gives pieces of 256, 256 and 88, and then done() ends the body,
                // since there is no length to tell the client where it stops.
                const std::string piece(std::min<size_t>(256, total - sent), 'x');
                sent += piece.size();
                if (!sink.write(piece.data(), piece.size())) return false;
                if (sent == total) sink.done();
                return true;
            });
    });
}

RefusingPort::RefusingPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    // The address asks for port 0, so the system picks a free one, and getsockname() writes the
    // choice back into the same struct.
    if (socket_ < 0 || ::bind(socket_, raw, length) != 0 ||
        ::getsockname(socket_, raw, &length) != 0)
        throw std::runtime_error("no loopback port could be bound");
    port_ = ntohs(address.sin_port);
}

RefusingPort::~RefusingPort() {
    // Until this close the port stays taken, so no other program can start listening on it during
    // a test.
    if (socket_ >= 0) ::close(socket_);
}

}  // namespace hogtest
