#pragma once
// HTTP on libcurl's multi interface, on one thread. request() starts a transfer; only poll()
// drives the transfers and runs callbacks, so every answer arrives on the polling thread (the
// main thread, once a frame). Answers of one poll run in the order their requests were made.
// Each request gets exactly one callback unless it is cancelled first: transport failures and
// timeouts arrive as a response with `error` set. A client destroyed with requests pending drops
// them unanswered. No state outside the object.
#include <curl/curl.h>

#include <cstddef>
#include <map>
#include <memory>

#include "engine/net/http_types.h"

namespace engine {

class HttpTransfer;

enum class PollMode {
    // A window run: deliver what has finished and return at once.
    NoWait,
    // A headless run: wait in real time until every request made before this poll has its
    // answer or has hit its timeout, then deliver them all. Requests made by those callbacks
    // wait for the next poll. Scripted runs thus see each answer at the same frame, however
    // fast the network is.
    WaitForPending,
};

class HttpClient {
public:
    // Bodies above this are refused with an error, so a faulty or hostile server cannot fill
    // memory. Downloaded archives are far smaller.
    static constexpr size_t kDefaultMaxBodyBytes = size_t{64} << 20;  // 64 MiB

    explicit HttpClient(size_t maxBodyBytes = kDefaultMaxBodyBytes);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    HttpRequestId request(const HttpRequest& request, HttpCallback callback);
    // The body of a 2xx answer goes to `sink` instead of the response, uncapped; the body of
    // any other answer is dropped.
    HttpRequestId request(const HttpRequest& request, HttpCallback callback, HttpBodySink sink);
    // The request's callback will not run. Unknown or already answered ids are ignored.
    void cancel(HttpRequestId id);
    void poll(PollMode mode);
    // Requests whose callback has not run yet.
    size_t pendingCount() const { return transfers_.size(); }
    // Offline, every new request fails with kOfflineError at the next poll and nothing goes
    // out; requests already under way finish as they would.
    static constexpr const char* kOfflineError = "the network is off";
    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

private:
    void drive();
    void waitForPending();
    void deliverFinished();
    bool anyUnfinished() const;
    double longestUnfinishedTimeout() const;

    bool curlStarted_ = false;
    bool offline_ = false;
    CURLM* multi_ = nullptr;
    size_t maxBodyBytes_;
    HttpRequestId nextId_ = 1;
    std::map<HttpRequestId, std::unique_ptr<HttpTransfer>> transfers_;  // by id: request order
};

}  // namespace engine
