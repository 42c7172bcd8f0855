#include "engine/services/analytics.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/services/device.h"
#include "engine/services/settings.h"

namespace engine {
namespace {

// A steady clock is not moved by changes to the wall time. Its zero point is arbitrary, so only
// differences between two readings mean anything.
double hostSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::int64_t hostWallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// An acknowledgement is a small object; anything deeper is not one.
constexpr int kMaxAnswerDepth = 4;

// True when `text` goes into JSON as it is: printable ASCII, no quote or backslash. Ids, names
// and most values are such text, and skip building a JSON value to write them.
bool plainJsonText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c >= ' ' && c <= '~' && c != '"' && c != '\\'; });
}

// Appends a JSON string of text whose bytes may not be UTF-8.
void appendJsonString(std::string& out, std::string_view text) {
    if (plainJsonText(text)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string jsonString(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

}  // namespace

// What settle needs to check an answer and clear the outbox, kept together with the text that was
// sent. The last sequence number stays 0 when a batch carries only properties.
struct AnalyticsClient::Batch {
    std::int64_t lastSeq = 0;
    size_t events = 0;
    std::vector<AnalyticsOutbox::Property> properties;
    std::string body;
};

AnalyticsClient::AnalyticsClient(HttpClient& http, Options options)
    : http_(http), options_(std::move(options)), outbox_(options_.outboxFile, options_.cap) {
    if (!options_.clock) options_.clock = hostSeconds;
    if (!options_.wallClockMs) options_.wallClockMs = hostWallClockMs;
    std::random_device entropy;
    idSource_.seed((std::uint64_t{entropy()} << 32) ^ entropy());
    if (options_.deviceId.empty()) options_.deviceId = newId();
    session_ = newId();
}

AnalyticsClient::~AnalyticsClient() {
    *alive_ = false;
    if (inFlight_) http_.cancel(inFlight_);
}

// Two 64-bit draws of 16 hexadecimal digits each make 32 characters, and the buffer's 33rd byte
// holds the terminator. The collector tells a resent event by this id, so it is made once, when
// the event is logged.
std::string AnalyticsClient::newId() {
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(idSource_()),
                  static_cast<unsigned long long>(idSource_()));
    return text;
}

// The whole line is the key, so the same subject can still be logged again for a different
// problem.
void AnalyticsClient::logOnce(const std::string& subject, const std::string& problem) {
    const std::string line = subject + ": " + problem;
    if (logged_.insert(line).second) Log::warning(line);
}

void AnalyticsClient::logEvent(std::string_view name, AnalyticsParams params) {
    FittedEvent event = fitEvent(name, std::move(params));
    for (const std::string& problem : event.problems)
        logOnce("Analytics event '" + std::string(name) + "' is cut to fit", problem);
    const std::int64_t loggedAtMs = options_.wallClockMs();
    outbox_.append(
        timeOrderedEventId(loggedAtMs, idSource_(), static_cast<std::uint16_t>(idSource_())),
        event.name, paramsJson(event.params), {loggedAtMs, session_});
}

void AnalyticsClient::setUserProperty(std::string_view name, std::string_view value) {
    std::string broken;
    // The fitted name is what gets stored, while the log subject keeps the name as the caller gave
    // it so the call can be found.
    const std::string fittedName = fitName(name, AnalyticsLimits::kPropertyNameChars, &broken);
    const std::string subject = "Analytics user property '" + std::string(name) + "' is cut to fit";
    if (!broken.empty()) logOnce(subject, "its name " + broken + "; sent as '" + fittedName + "'");
    bool cut = false;
    const std::string fittedValue = fitText(value, AnalyticsLimits::kPropertyValueChars, &cut);
    if (cut)
        logOnce(subject, "its value is longer than " +
                             std::to_string(AnalyticsLimits::kPropertyValueChars) + " characters");
    outbox_.setProperty(fittedName, fittedValue);
}

bool AnalyticsClient::hasPending() {
    return outbox_.count() > 0 || !outbox_.pendingProperties().empty();
}

// This client wrote the parameter text of its own rows, which go as they are. A row from an
// earlier run's file that no longer parses (the file was changed outside the game) goes with no
// parameters rather than jam the outbox.
bool AnalyticsClient::paramsReadable(const AnalyticsOutbox::Event& event) {
    std::string reason;
    if (parseJsonText<nlohmann::json>(event.paramsJson, 3, &reason)) return true;
    logOnce("Analytics outbox event " + event.id,
            "its parameters are unreadable (" + reason + "); sent without them");
    return false;
}

std::shared_ptr<AnalyticsClient::Batch> AnalyticsClient::nextBatch() {
    auto batch = std::make_shared<Batch>();
    const auto events = outbox_.oldest(kBatchEvents, kBatchBytes);
    batch->properties = outbox_.pendingProperties();
    if (events.empty() && batch->properties.empty()) return nullptr;
    std::string properties = "],\"userProperties\":{";
    for (size_t i = 0; i < batch->properties.size(); ++i) {
        if (i > 0) properties += ',';
        properties +=
            jsonString(batch->properties[i].name) + ":" + jsonString(batch->properties[i].value);
    }
    properties += "}}";
    std::string& body = batch->body;
    // About the size it will have, so the body is not copied as it grows.
    size_t expected = properties.size() + 64;
    for (const AnalyticsOutbox::Event& event : events) expected += event.paramsJson.size() + 160;
    body.reserve(std::min(expected, kMaxBodyBytes));
    body = "{\"device\":";
    appendJsonString(body, options_.deviceId);
    body += ",\"events\":[";
    for (const AnalyticsOutbox::Event& event : events) {
        const size_t before = body.size();
        if (batch->events > 0) body += ',';
        appendEventText(body, event);
        // Escaped text can be several times its stored size, so the cut is made on the body.
        if (batch->events > 0 && body.size() + properties.size() > kMaxBodyBytes) {
            body.resize(before);
            break;
        }
        ++batch->events;
        batch->lastSeq = event.seq;
    }
    body += properties;
    return batch;
}

void AnalyticsClient::appendEventText(std::string& body, const AnalyticsOutbox::Event& event) {
    // Rows this client appended in this run are known to parse; an older row that no longer
    // parses (the file was changed outside the game) goes with no parameters rather than jam
    // the outbox.
    const bool readable = outbox_.appendedHere(event) || paramsReadable(event);
    body += "{\"id\":";
    appendJsonString(body, event.id);
    body += ",\"seq\":" + std::to_string(event.seq) + ",\"name\":";
    appendJsonString(body, event.name);
    // Rows kept from before events carried them have neither.
    if (event.stamp.loggedAtMs > 0) body += ",\"time\":" + std::to_string(event.stamp.loggedAtMs);
    if (!event.stamp.session.empty()) {
        body += ",\"session\":";
        appendJsonString(body, event.stamp.session);
    }
    body += ",\"params\":";
    body += readable ? std::string_view(event.paramsJson) : std::string_view("[]");
    body += '}';
}

HttpRequest AnalyticsClient::requestFor(Batch& batch, double timeoutSeconds) const {
    HttpRequest request;
    request.method = HttpMethod::Post;
    request.url = options_.url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(batch.body);
    request.timeoutSeconds = timeoutSeconds;
    return request;
}

bool AnalyticsClient::settle(const Batch& batch, const HttpResponse& response) {
    if (!response.ok()) {
        // A transport error text is preferred; without one the status is reported, for example
        // "status 500".
        noteFailure(response.error.empty() ? "status " + std::to_string(response.status)
                                           : response.error);
        return false;
    }
    std::string reason;
    const auto answer = parseJsonText<nlohmann::json>(response.body, kMaxAnswerDepth, &reason);
    const nlohmann::json* count = nullptr;
    if (answer && answer->is_object()) {
        const auto found = answer->find("acknowledged");
        if (found != answer->end()) count = &*found;
    }
    // The count must be an unsigned integer equal to the events sent: for 3 events, 3 passes, but
    // 2, 3.0 and "3" do not. A batch with properties alone needs an answer of 0.
    if (!count || !count->is_number_unsigned() || count->get<std::uint64_t>() != batch.events) {
        noteFailure("the answer does not acknowledge the " + std::to_string(batch.events) +
                    " events sent");
        return false;
    }
    if (!outbox_.acknowledge(batch.lastSeq, batch.properties)) return false;
    // Reported only after a run of failures, as the counterpart of the single warning in
    // noteFailure.
    if (failures_ > 0) Log::info("Analytics collector " + options_.url + " answers again");
    failures_ = 0;
    nextTryAt_ = 0;
    return true;
}

// With limits of 1 and 64 seconds, the first failure waits 1, the fourth 8, the seventh 64, and
// the eighth is cut from 128 to 64. Only the first failure of a run is logged, so a long outage
// does not fill the log.
void AnalyticsClient::noteFailure(const std::string& why) {
    ++failures_;
    // 1, 2, 4 ... seconds; the exponent is capped before it can overflow.
    const double wait = std::min(kLongestRetrySeconds,
                                 kFirstRetrySeconds * std::ldexp(1.0, std::min(failures_ - 1, 16)));
    nextTryAt_ = options_.clock() + wait;
    if (failures_ == 1)
        Log::warning("Analytics collector " + options_.url + " did not take a batch (" + why +
                     "); retrying with back-off up to " +
                     std::to_string(static_cast<int>(kLongestRetrySeconds)) + " s");
}

void AnalyticsClient::poll() {
    // One request at a time keeps the batches in order, and keeps events still awaiting an answer
    // from being sent twice.
    if (inFlight_ || options_.clock() < nextTryAt_) return;
    auto batch = nextBatch();
    if (!batch) return;
    std::weak_ptr<bool> alive = alive_;
    // The callback shares ownership of the batch, so its counts are still there when the answer
    // arrives in a later frame.
    inFlight_ = http_.request(requestFor(*batch, options_.requestTimeoutSeconds),
                              [this, alive, batch](const HttpResponse& response) {
                                  // The weak pointer expires with the client, so this test must
                                  // come before any member is touched.
                                  if (alive.expired()) return;
                                  inFlight_ = 0;
                                  settle(*batch, response);
                              });
}

bool AnalyticsClient::flush(double seconds) {
    if (inFlight_) {
        http_.cancel(inFlight_);
        inFlight_ = 0;
    }
    const double deadline = hostSeconds() + seconds;
    HttpClient own;
    own.setOffline(http_.offline());
    for (;;) {
        auto batch = nextBatch();
        if (!batch) return true;
        const double left = deadline - hostSeconds();
        if (left <= 0) return false;
        bool answered = false;
        bool acknowledged = false;
        own.request(requestFor(*batch, left), [&](const HttpResponse& response) {
            answered = true;
            acknowledged = settle(*batch, response);
        });
        // Waits on the transfer itself; its timeout is the time left, so this ends by the
        // deadline.
        while (!answered) own.poll(PollMode::WaitForPending);
        if (!acknowledged) return false;
    }
}

namespace {

struct AnalyticsState {
    std::unique_ptr<AnalyticsClient> client;
};

// An explicit analytics address is used unchanged. Otherwise trailing slashes are stripped from
// the backend address, so the joined path has exactly one.
std::string collectorUrl() {
    std::string url = Settings::get("analyticsUrl");
    if (!url.empty()) return url;
    url = Settings::get("backendUrl");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url + "/collect";
}

std::unique_ptr<AnalyticsClient> makeClient(const std::filesystem::path& dataDir) {
    AnalyticsClient::Options options;
    if (!dataDir.empty()) {
        options.outboxFile = dataDir / AnalyticsOutbox::kFileName;
        // The run's device keeps its id in the data folder (desktop_device.h).
        options.deviceId = device().uniqueId();
    }
    options.url = collectorUrl();
    // The device's own UTC clock (a headless run's moves with game time).
    options.wallClockMs = [] {
        return static_cast<std::int64_t>(std::llround(device().utcSeconds() * 1000));
    };
    // The HTTP state is made first, so it is dropped after the client that uses it.
    HttpClient& http = httpClient();
    return std::make_unique<AnalyticsClient>(http, std::move(options));
}

AnalyticsState& analyticsState() {
    // Called only for its effect: the HTTP state has to exist before the analytics state is
    // created.
    httpClient();
    return Context::current().get<AnalyticsState>();
}

}  // namespace

void openAnalytics(const std::filesystem::path& dataDir) {
    AnalyticsState& state = analyticsState();
    state.client.reset();
    state.client = makeClient(dataDir);
}

AnalyticsClient& analytics() {
    AnalyticsState& state = analyticsState();
    // An empty path selects the in-memory outbox, so events can be logged before the data folder
    // is known.
    if (!state.client) state.client = makeClient({});
    return *state.client;
}

void pollAnalytics() {
    analytics().poll();
}

void flushAnalyticsAtQuit() {
    AnalyticsClient& client = analytics();
    // The session's last user properties go too when no event waits.
    if (!client.hasPending()) return;
    if (!client.flush(kQuitFlushSeconds))
        Log::info("Analytics: " + std::to_string(client.outboxCount()) +
                  " events wait in the outbox for the next run");
}

}  // namespace engine
