#pragma once
// A real HTTP server on 127.0.0.1 at a free port, in a thread of its own, for the client tests:
//   GET  /hello          "hello"
//   POST /echo           the request body; its Content-Type comes back as X-Seen-Type
//   GET  /slow/<ms>      "late" after <ms> milliseconds
//   GET  /gate           "opened" once openGate() is called
//   GET  /bytes/<n>      n bytes with a Content-Length; /chunked/<n> the same without one
//   GET  /trickle/<n>    n bytes with a Content-Length, 1 KiB every 20 ms
//   GET  /stall/<n>      a Content-Length of n, 1 KiB, then nothing until openGate() or 60 s
// Anything else is a 404. Waiting handlers wake when the server stops.
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace hogtest {

class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    std::string url(const std::string& path) const;
    void openGate();

private:
    void addRoutes();
    // Sleeps until the time is up or the predicate holds; false when the server stops first.
    template <class Predicate>
    bool waitUntil(std::chrono::milliseconds limit, Predicate done);

    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool gateOpen_ = false;
    bool stopping_ = false;
};

// A port on 127.0.0.1 that refuses connections: bound, never listening, for the object's life.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    int port() const { return port_; }

private:
    int socket_ = -1;
    int port_ = 0;
};

}  // namespace hogtest
