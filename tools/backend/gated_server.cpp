/*
 * Keeps slow clients from occupying workers. The accept thread lists each new connection and
 * registers it with epoll; one gate thread holds it until its headers are complete or its deadline
 * passes, then queues it on one of two worker pools, chosen by the declared body size. A worker
 * lets httplib handle a single request and closes the socket. At each moment one side owns the
 * socket and has to close it: the arrivals list, the gate's waiting_ map or the worker.
 */
#include "gated_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string_view>

namespace hogbackend {
namespace {

// A connection can outlive its deadline by about this much.
constexpr int kGateTickMs = 100;  // how often the deadlines are looked at
constexpr int kIoTimeoutMs = 5000;
// After the answer, what the client still sends is read and dropped (a refused body), so that
// closing does not reset the connection before the client has read the answer.
constexpr auto kDrainDeadline = std::chrono::seconds(1);
constexpr size_t kMaxDrainBytes = size_t{4} << 20;

// Runs each connection's first step on the accept thread itself: the step only hands the
// connection to the gate.
class InlineQueue : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// A hang-up or socket error also makes poll return a positive count, so true means only that the
// next call will not wait; that call then reports the failure.
bool waitFor(int sock, short events, int timeoutMs) {
    pollfd entry{sock, events, 0};
    int ready = 0;
    do {
        ready = ::poll(&entry, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// For any other address family the ip becomes empty and the port keeps its value.
void describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* in = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto* in = reinterpret_cast<const sockaddr_in6*>(&address);
        ::inet_ntop(AF_INET6, &in->sin6_addr, text, sizeof text);
        port = ntohs(in->sin6_port);
    }
    ip = text;
}

// One request's connection as httplib reads and writes it: buffered reads, and a 5 s limit on
// each wait for the peer.
class SocketStream : public httplib::Stream {
public:
    explicit SocketStream(int sock) : sock_(sock) {}

    bool is_readable() const override {
        return start_ < end_ || waitFor(sock_, POLLIN, kIoTimeoutMs);
    }
    bool is_writable() const override { return waitFor(sock_, POLLOUT, kIoTimeoutMs); }

    ssize_t read(char* ptr, size_t size) override {
        // The socket is touched only when the buffer is used up. After 300 bytes arrive, 300
        // one-byte reads are served from memory. Returns -1 on a timeout or error and 0 when the
        // peer has closed; a read may give fewer bytes than asked.
        if (start_ == end_) {
            if (!waitFor(sock_, POLLIN, kIoTimeoutMs)) return -1;
            const ssize_t got = ::recv(sock_, buffer_, sizeof buffer_, 0);
            if (got <= 0) return got;
            start_ = 0;
            end_ = static_cast<size_t>(got);
        }
        const size_t count = std::min(size, end_ - start_);
        std::memcpy(ptr, buffer_ + start_, count);
        start_ += count;
        return static_cast<ssize_t>(count);
    }

    ssize_t write(const char* ptr, size_t size) override {
        size_t sent = 0;
        while (sent < size) {
            if (!is_writable()) return -1;
            // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would end
            // the process. A partial send continues from `sent`, so the caller gets the full size
            // or -1.
            const ssize_t n = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return -1;
            sent += static_cast<size_t>(n);
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getpeername(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        sockaddr_storage address{};
        socklen_t length = sizeof address;
        if (::getsockname(sock_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            describe(address, ip, port);
    }
    socket_t socket() const override { return sock_; }

private:
    int sock_;
    char buffer_[4096];
    size_t start_ = 0;
    size_t end_ = 0;
};

void closeAfterDraining(int sock) {
    ::shutdown(sock, SHUT_WR);
    const auto deadline = std::chrono::steady_clock::now() + kDrainDeadline;
    char scrap[16 << 10];
    size_t drained = 0;
    while (drained < kMaxDrainBytes) {
        // Computed anew on each pass, so a client that trickles bytes cannot stretch the total
        // beyond the one deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !waitFor(sock, POLLIN, static_cast<int>(left.count()))) break;
        const ssize_t got = ::recv(sock, scrap, sizeof scrap, 0);
        if (got <= 0) break;
        drained += static_cast<size_t>(got);
    }
    ::close(sock);
}

bool headersComplete(std::string_view bytes) {
    return bytes.find("\r\n\r\n") != std::string_view::npos ||
           bytes.find("\n\n") != std::string_view::npos;
}

// The Content-Length the headers declare; 0 when they declare none or it does not read. The
// worker's parse of the request decides what is valid; this only sorts requests by size.
size_t declaredBodyBytes(std::string_view headers) {
    std::string lower(headers.substr(0, headers.find("\n\n")));
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The leading newline ties the match to the start of a line, so "X-Content-Length:" does not
    // count. The text is in lower case by now, which makes the name match in any case.
    const size_t name = lower.find("\ncontent-length:");
    if (name == std::string::npos) return 0;
    size_t at = name + std::strlen("\ncontent-length:");
    while (at < lower.size() && lower[at] == ' ') ++at;
    size_t value = 0;
    // Reading stops at the first character that is no digit: "2048\r\n" gives 2048.
    const auto [end, ec] = std::from_chars(lower.data() + at, lower.data() + lower.size(), value);
    return ec == std::errc{} ? value : 0;
}

}  // namespace

GatedServer::GatedServer(size_t workers, size_t largeBodyWorkers)
    : epoll_(::epoll_create1(EPOLL_CLOEXEC)),
      wake_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      workers_(std::make_unique<httplib::ThreadPool>(workers)),
      largeBodyWorkers_(std::make_unique<httplib::ThreadPool>(largeBodyWorkers)) {
    new_task_queue = [] { return new InlineQueue; };
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = wake_;
    ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
    // Started last, because the loop uses epoll_, wake_ and both pools at once.
    gate_ = std::thread([this] { gateLoop(); });
}

GatedServer::~GatedServer() {
    finish();
    ::close(wake_);
    ::close(epoll_);
}

// On Linux, calling listen again on a listening socket only changes its backlog, so the server has
// to be bound already.
void GatedServer::widenBacklog(int backlog) {
    ::listen(svr_sock_, backlog);
}

// The gate is joined before the pools shut down, since it is what queues work on them. A second
// call, as from the destructor, finds nothing left to do.
void GatedServer::finish() {
    if (gate_.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
        gate_.join();
    }
    for (auto* pool : {&workers_, &largeBodyWorkers_}) {
        if (!*pool) continue;
        (*pool)->shutdown();
        pool->reset();
    }
}

bool GatedServer::process_and_close_socket(socket_t sock) {
    {
        std::lock_guard lock(arrivalsMutex_);
        arrivals_.push_back(sock);
    }
    // Registered after it is listed, so the loop knows every connection epoll reports.
    epoll_event event{};
    // Edge-triggered, yet nothing is missed: adding a socket that already holds bytes reports it
    // at once.
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
    event.data.fd = sock;
    if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, sock, &event) != 0) {
        // Closed here only while still listed; once the gate has taken it, its deadline does.
        std::lock_guard lock(arrivalsMutex_);
        const auto listed = std::find(arrivals_.begin(), arrivals_.end(), sock);
        if (listed != arrivals_.end()) {
            arrivals_.erase(listed);
            ::close(sock);
        }
    }
    return true;
}

void GatedServer::takeArrivals() {
    std::vector<int> arrived;
    {
        std::lock_guard lock(arrivalsMutex_);
        // The swap keeps the lock short, so the accept thread does not wait while the map is
        // filled. waiting_ itself belongs to the gate thread and needs no lock.
        arrived.swap(arrivals_);
    }
    const auto deadline = Clock::now() + kHeaderDeadline;
    for (const int sock : arrived) waiting_.emplace(sock, deadline);
}

// True when the socket has left the gate, handed to a worker or closed, and the caller must forget
// it; false while more header bytes are awaited.
bool GatedServer::checkHeaders(int sock) {
    // The bytes stay queued for the worker's reads; epoll reports only new ones (edge-triggered).
    char bytes[kMaxHeaderBytes];
    const ssize_t got = ::recv(sock, bytes, sizeof bytes, MSG_PEEK | MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return false;
    const bool complete = got > 0 && headersComplete({bytes, static_cast<size_t>(got)});
    // A peek that fills the whole buffer without finding the blank line means the headers exceed
    // kMaxHeaderBytes, so it falls through to the close.
    if (!complete && got > 0 && static_cast<size_t>(got) < sizeof bytes) return false;
    ::epoll_ctl(epoll_, EPOLL_CTL_DEL, sock, nullptr);
    if (complete) {
        const bool large = declaredBodyBytes({bytes, static_cast<size_t>(got)}) > kLargeBodyBytes;
        (large ? largeBodyWorkers_ : workers_)->enqueue([this, sock] { serve(sock); });
    } else
        ::close(sock);  // closed, failed, or headers too large
    return true;
}

void GatedServer::dropExpired() {
    const auto now = Clock::now();
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->second > now) {
            ++it;
            continue;
        }
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, it->first, nullptr);
        ::close(it->first);
        it = waiting_.erase(it);
    }
}

void GatedServer::gateLoop() {
    epoll_event events[256];
    for (;;) {
        const int count = ::epoll_wait(epoll_, events, 256, kGateTickMs);
        // Runs after epoll_wait and before the events are handled: a socket is listed before it is
        // registered, so each one reported is in waiting_ by now. On a timeout the count is 0 and
        // only the arrivals and deadlines are looked at.
        takeArrivals();
        for (int i = 0; i < count; ++i) {
            const int sock = events[i].data.fd;
            if (sock == wake_) {
                // Connections handed to workers earlier in this batch are already erased, so none
                // of theirs is closed here.
                for (const auto& [waiting, deadline] : waiting_) ::close(waiting);
                waiting_.clear();
                return;
            }
            if (checkHeaders(sock)) waiting_.erase(sock);
        }
        dropExpired();
    }
}

void GatedServer::serve(int sock) {
    SocketStream stream(sock);
    bool closed = false;
    // The `true` has httplib end the connection after this answer, so each connection carries one
    // request.
    process_request(stream, true, closed, [](httplib::Request&) {});
    closeAfterDraining(sock);
}

}  // namespace hogbackend
