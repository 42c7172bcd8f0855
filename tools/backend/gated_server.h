#pragma once
// hog-backend's HTTP server: cpp-httplib's routing and handlers, with its connections handled so
// that no idle or slow client holds a worker thread. A new connection waits in one event-loop
// thread (epoll) until its request's headers have arrived, and is dropped when they have not
// within kHeaderDeadline; only then does a worker read the body, answer that one request and
// close the connection. Each request goes through this gate, so there is no keep-alive.
// Requests that declare a large body go to a few workers of their own, which bounds the memory
// their bodies and parses take however many arrive at once; the other requests do not wait
// behind them.
#include <httplib.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace hogbackend {

class GatedServer : public httplib::Server {
public:
    static constexpr std::chrono::seconds kHeaderDeadline{5};
    // Headers beyond this never complete: the connection is dropped.
    static constexpr size_t kMaxHeaderBytes = 16 << 10;
    // A declared Content-Length beyond this makes a request a large one.
    static constexpr size_t kLargeBodyBytes = 64 << 10;

    GatedServer(size_t workers, size_t largeBodyWorkers);
    ~GatedServer() override;
    GatedServer(const GatedServer&) = delete;
    GatedServer& operator=(const GatedServer&) = delete;

    // After a bind: room in the kernel for many connections arriving at once.
    void widenBacklog(int backlog);
    // After listen_after_bind() has returned: stops the gate and finishes the workers' requests.
    void finish();

private:
    using Clock = std::chrono::steady_clock;

    // Called by the accept loop (an inline task queue) for each new connection.
    bool process_and_close_socket(socket_t sock) override;
    void gateLoop();
    void takeArrivals();
    // True when the connection is finished with in the gate (handed on or closed).
    bool checkHeaders(int sock);
    void dropExpired();
    void serve(int sock);

    int epoll_ = -1;
    int wake_ = -1;  // an eventfd that ends the loop
    std::mutex arrivalsMutex_;
    std::vector<int> arrivals_;
    std::unordered_map<int, Clock::time_point> waiting_;  // the gate thread's own
    std::unique_ptr<httplib::ThreadPool> workers_;
    std::unique_ptr<httplib::ThreadPool> largeBodyWorkers_;
    std::thread gate_;
};

}  // namespace hogbackend
