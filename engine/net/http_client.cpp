/*
 * Runs HTTP transfers on a curl multi handle, holding each in a map from request() until it is
 * answered or cancelled. poll() lets curl move the bytes, which marks transfers finished through
 * complete() or fail(), and then takes the finished ones out of the map and runs their callbacks.
 * A request that fails at the start follows the same path. An unfinished transfer in the map is
 * attached to multi_; a finished one is not.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/net/http_transfer.h"

namespace engine {
namespace {

// How long one wait for network activity may last before the deadline is checked again.
constexpr int kWaitSliceMilliseconds = 100;
// curl ends each transfer at its timeout; this margin only guards against it failing to.
constexpr double kDeadlineMarginSeconds = 1;

}  // namespace

HttpClient::HttpClient(size_t maxBodyBytes) : maxBodyBytes_(maxBodyBytes) {
    // Counted by curl: each client's cleanup undoes only its own init.
    curlStarted_ = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    // Left null when curl cannot start; request() then turns each request into a failed answer.
    if (curlStarted_) multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    // Handles leave the multi handle before clear() frees them, and the multi handle goes before
    // curl's global state.
    for (auto& [id, transfer] : transfers_)
        if (multi_ && transfer->handle() && !transfer->finished())
            curl_multi_remove_handle(multi_, transfer->handle());
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    if (curlStarted_) curl_global_cleanup();
}

HttpRequestId HttpClient::request(const HttpRequest& request, HttpCallback callback) {
    return this->request(request, std::move(callback), nullptr);
}

HttpRequestId HttpClient::request(const HttpRequest& request, HttpCallback callback,
                                  HttpBodySink sink) {
    const HttpRequestId id = nextId_++;
    auto transfer = std::make_unique<HttpTransfer>(id, request, std::move(callback), maxBodyBytes_,
                                                   std::move(sink));
    // Already finished here means the constructor refused the request, so there is nothing to
    // attach.
    if (!transfer->finished()) {
        // fail() only records the error. The callback waits for the next poll, so the caller has
        // the id before any answer comes.
        if (offline_)
            transfer->fail(kOfflineError);
        else if (!multi_)
            transfer->fail("HTTP is not available: libcurl could not be started");
        else if (curl_multi_add_handle(multi_, transfer->handle()) != CURLM_OK)
            transfer->fail("the transfer could not be started");
    }
    transfers_.emplace(id, std::move(transfer));
    return id;
}

void HttpClient::cancel(HttpRequestId id) {
    auto it = transfers_.find(id);
    if (it == transfers_.end()) return;
    HttpTransfer& transfer = *it->second;
    if (multi_ && transfer.handle() && !transfer.finished())
        curl_multi_remove_handle(multi_, transfer.handle());
    // Destroys the callback and sink with whatever they hold, such as the temporary file of a
    // download.
    transfers_.erase(it);
}

void HttpClient::poll(PollMode mode) {
    if (mode == PollMode::WaitForPending)
        waitForPending();
    else
        drive();
    deliverFinished();
}

void HttpClient::drive() {
    // Without a multi handle every transfer has already failed in request().
    if (!multi_) return;
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;  // the message dies with the removal
        void* owner = nullptr;
        // The pointer is the HttpTransfer itself, stored by its configure().
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &owner);
        curl_multi_remove_handle(multi_, easy);
        static_cast<HttpTransfer*>(owner)->complete(result);
    }
}

bool HttpClient::anyUnfinished() const {
    return std::any_of(transfers_.begin(), transfers_.end(),
                       [](const auto& entry) { return !entry.second->finished(); });
}

double HttpClient::longestUnfinishedTimeout() const {
    double longest = 0;
    for (const auto& [id, transfer] : transfers_)
        if (!transfer->finished()) longest = std::max(longest, transfer->timeoutSeconds());
    return longest;
}

void HttpClient::waitForPending() {
    using SteadyClock = std::chrono::steady_clock;
    // Set once from the longest timeout: with requests of 5 s and 30 s pending, the wait ends
    // after 31 s at the latest, while curl ends the shorter one at its own 5 s.
    const auto deadline =
        SteadyClock::now() +
        std::chrono::duration_cast<SteadyClock::duration>(
            std::chrono::duration<double>(longestUnfinishedTimeout() + kDeadlineMarginSeconds));
    drive();
    while (anyUnfinished()) {
        if (SteadyClock::now() >= deadline) {
            for (auto& [id, transfer] : transfers_) {
                if (transfer->finished()) continue;
                // multi_ needs no check, since a transfer can only be unfinished if it was
                // attached.
                curl_multi_remove_handle(multi_, transfer->handle());
                transfer->fail("no answer within the request's timeout");
            }
            return;
        }
        int events = 0;
        // Returns early on network activity.
        curl_multi_poll(multi_, nullptr, 0, kWaitSliceMilliseconds, &events);
        drive();
    }
}

// Callbacks may make and cancel requests: ids are taken first, and each is looked up again.
void HttpClient::deliverFinished() {
    // Ids come out ascending, hence in request order. A request made by a callback is not in this
    // list, so even one that fails at once waits for the next poll.
    std::vector<HttpRequestId> finished;
    for (const auto& [id, transfer] : transfers_)
        if (transfer->finished()) finished.push_back(id);
    for (HttpRequestId id : finished) {
        auto it = transfers_.find(id);
        if (it == transfers_.end()) continue;  // cancelled by an earlier callback
        // Out of the map before its callback runs, so a callback cancelling its own id finds
        // nothing and cannot destroy the transfer being delivered.
        std::unique_ptr<HttpTransfer> transfer = std::move(it->second);
        transfers_.erase(it);
        transfer->deliver();
    }
}

}  // namespace engine
