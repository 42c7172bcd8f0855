#pragma once
// The analytics client: events and user properties go first into the durable outbox in the data
// folder (analytics_outbox.h), then to the collector as JSON batches, POST <analyticsUrl>, in the
// order they were logged. The body is
//   {"device": ID, "events": [{"id", "seq", "name", "time", "session",
//                              "params": [[name, value], ...]}, ...],
//    "userProperties": {name: value, ...}}
// with the device's id (the device's uniqueId(), made once per data folder), each event's UTC
// time of logging in milliseconds on the device's clock and the id of the run that logged it.
// and the collector acknowledges it with {"acknowledged": <number of events>} once it has stored
// it; only then are those events deleted from the outbox. A batch whose answer is lost is sent
// again, and the collector keeps one copy per id.
//
// poll() (once a frame) sends the next batch as soon as the previous one is answered, so an
// event reaches a collector that answers within a round trip; after a failure it waits 1, 2, 4
// ... up to 64 s before the next try. flush() sends what it can within a time bound, at quit.
// Names and values are cut to the usual analytics limits (analytics_event.h); each kind of cut
// is logged once per event or property name. Main thread only.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "engine/net/http_client.h"
#include "engine/services/analytics_event.h"
#include "engine/services/analytics_outbox.h"

namespace engine {

class AnalyticsClient {
public:
    static constexpr double kFirstRetrySeconds = 1;
    static constexpr double kLongestRetrySeconds = 64;
    static constexpr size_t kBatchEvents = 500;
    static constexpr size_t kBatchBytes = size_t{1} << 20;
    // The collector refuses bodies beyond 2 MiB: a batch ends before its body would pass this.
    static constexpr size_t kMaxBodyBytes = size_t{2} << 20;

    struct Options {
        std::filesystem::path outboxFile;  // empty: in memory
        std::string url;                   // the collector's POST address
        AnalyticsOutbox::Cap cap;
        double requestTimeoutSeconds = 10;
        // Seconds on a steady clock; the host's by default.
        std::function<double()> clock;
        // Milliseconds since 1970 UTC, stamped on each event; the host's by default.
        std::function<std::int64_t()> wallClockMs;
        std::string deviceId;  // empty: one made for this client alone
    };

    // Requests go through `http`, which the caller polls (the frame does for the context's).
    AnalyticsClient(HttpClient& http, Options options);
    ~AnalyticsClient();
    AnalyticsClient(const AnalyticsClient&) = delete;
    AnalyticsClient& operator=(const AnalyticsClient&) = delete;

    // Committed to the outbox before it returns.
    void logEvent(std::string_view name, AnalyticsParams params = {});
    void setUserProperty(std::string_view name, std::string_view value);

    // Sends the next batch when one is waiting, none is in flight and no back-off holds it.
    void poll();
    // Sends batches on a client of its own until the outbox is empty, a batch fails or `seconds`
    // have passed; a batch in flight on the shared client is given up (it will be sent again).
    // True when everything was acknowledged.
    bool flush(double seconds);

    // Events not yet acknowledged.
    size_t outboxCount() const { return outbox_.count(); }
    // Events or user properties not yet acknowledged.
    bool hasPending();
    std::uint64_t droppedCount() const { return outbox_.dropped(); }
    // Failed batches in a row; 0 while the collector answers.
    int failuresInRow() const { return failures_; }
    bool sending() const { return inFlight_ != 0; }
    const std::string& url() const { return options_.url; }
    const std::string& deviceId() const { return options_.deviceId; }
    const std::string& session() const { return session_; }

private:
    struct Batch;
    std::shared_ptr<Batch> nextBatch();
    // One event of the outbox as the body's JSON, at the end of `body`.
    void appendEventText(std::string& body, const AnalyticsOutbox::Event& event);
    bool paramsReadable(const AnalyticsOutbox::Event& event);
    // The request takes the batch's body, which is sent once.
    HttpRequest requestFor(Batch& batch, double timeoutSeconds) const;
    // Whether the answer acknowledges the batch; the outbox is updated when it does.
    bool settle(const Batch& batch, const HttpResponse& response);
    void noteFailure(const std::string& why);
    void logOnce(const std::string& subject, const std::string& problem);
    std::string newId();

    HttpClient& http_;
    Options options_;
    AnalyticsOutbox outbox_;
    HttpRequestId inFlight_ = 0;
    int failures_ = 0;
    double nextTryAt_ = 0;
    std::set<std::string, std::less<>> logged_;
    std::mt19937_64 idSource_;
    std::string session_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The context's client. openAnalytics() makes it on the data folder with the settings'
// analyticsUrl (empty: <backendUrl>/collect); before that the first use makes one in memory.
void openAnalytics(const std::filesystem::path& dataDir);
AnalyticsClient& analytics();
// Called once a frame by the backend's slot, after the HTTP answers.
void pollAnalytics();
// The bounded flush at quit.
inline constexpr double kQuitFlushSeconds = 2;
void flushAnalyticsAtQuit();

}  // namespace engine
