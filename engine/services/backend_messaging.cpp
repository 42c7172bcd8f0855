#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <utility>

#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/services/backend.h"
#include "engine/services/backend_state.h"

namespace engine {

using namespace backend_detail;

namespace {
// A window run holds the poll open at the server (a long poll), and asks again at once (unless
// the answer says when, with Retry-After). A
// headless run waits for every answer each frame, so it asks without holding, once a second.
constexpr int kLongPollSeconds = 20;
constexpr double kHeadlessPollGapSeconds = 1;
constexpr double kRetryAfterFailureSeconds = 5;
// A busy server answers a long poll at once with a Retry-After; more than this is not waited.
constexpr int64_t kLongestRetryAfterSeconds = 60;
// Beyond the time the server holds a poll: a headless frame waits this long at most for a
// server that stopped answering.
constexpr double kPollAnswerSeconds = 5;
constexpr size_t kMaxAnswerBytes = size_t{256} << 10;
constexpr size_t kMaxMessagesPerAnswer = 100;
constexpr int kMaxMessageDepth = 4;

PushState& push() {
    return state().push;
}

struct PollAnswer {
    std::string token;
    std::vector<std::pair<int64_t, PushMessaging::Message>> messages;  // id, message
};

std::optional<PollAnswer> parsePollAnswer(const std::string& body, std::string* error) {
    if (body.size() > kMaxAnswerBytes) {
        *error = "the answer is larger than " + std::to_string(kMaxAnswerBytes) + " bytes";
        return std::nullopt;
    }
    auto json = parseJsonText<nlohmann::json>(body, kMaxMessageDepth, error);
    if (!json) return std::nullopt;
    const auto text = [](const nlohmann::json& object, const char* key) {
        auto it = object.find(key);
        return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    if (!json->is_object() || !json->contains("messages") || !(*json)["messages"].is_array()) {
        *error = "the answer is not an object with a list of messages";
        return std::nullopt;
    }
    PollAnswer answer{text(*json, "token"), {}};
    for (const auto& item : (*json)["messages"]) {
        if (answer.messages.size() == kMaxMessagesPerAnswer) break;
        auto id = item.is_object() ? item.find("id") : item.end();
        if (!item.is_object() || id == item.end() || !id->is_number_integer()) continue;
        answer.messages.push_back({id->get<int64_t>(), {text(item, "from"), text(item, "body")}});
    }
    return answer;
}

// Ids have to ascend within an answer: with lastMessageId 5, ids 6, 8, 7 deliver 6 and 8 and drop
// 7. The state moves on here, before the callbacks run in their slot.
void deliverAnswer(const PollAnswer& answer) {
    PushState& p = push();
    if (!answer.token.empty() && answer.token != p.token) {
        p.token = answer.token;
        deliverInBackendSlot([token = answer.token] {
            // Tested when the slot runs, not when queued: stop() may have come in between and
            // emptied the callbacks.
            if (push().running && push().onToken) push().onToken(token);
        });
    }
    for (const auto& [id, message] : answer.messages) {
        if (id <= p.lastMessageId) continue;  // seen already
        p.lastMessageId = id;
        deliverInBackendSlot([message = message] {
            if (push().running && push().onMessage) push().onMessage(message);
        });
    }
}

// The seconds of a Retry-After header in plain seconds, within bounds; 0 without one.
double retryAfterSeconds(const HttpResponse& response) {
    const auto header = response.headers.find("retry-after");
    if (header == response.headers.end()) return 0;
    int64_t seconds = 0;
    const std::string& text = header->second;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec != std::errc{} || end != text.data() + text.size() || seconds < 0) return 0;
    return static_cast<double>(std::min(seconds, kLongestRetryAfterSeconds));
}

void startPoll(double nowSeconds) {
    PushState& p = push();
    // The first poll of a window run is not held either, so the token comes at once.
    const bool holdOpen = !httpHeadless() && !p.token.empty();
    const std::string url = backendUrl() + "/messages?after=" + std::to_string(p.lastMessageId) +
                            "&wait=" + std::to_string(holdOpen ? kLongPollSeconds : 0);
    p.pollInFlight = Http::get(
        url,
        [url, nowSeconds](const HttpResponse& response) {
            PushState& polled = push();
            polled.pollInFlight = 0;
            std::string error = answerProblem(response);
            std::optional<PollAnswer> answer;
            if (error.empty()) answer = parsePollAnswer(response.body, &error);
            if (!answer) {
                Log::warning("Push message poll " + url + " failed: " + error);
                polled.nextPollAt = nowSeconds + kRetryAfterFailureSeconds;
                return;
            }
            deliverAnswer(*answer);
            polled.nextPollAt = httpHeadless() ? nowSeconds + kHeadlessPollGapSeconds
                                               : nowSeconds + retryAfterSeconds(response);
        },
        holdOpen ? kLongPollSeconds + kPollAnswerSeconds : kPollAnswerSeconds);
}
}  // namespace

namespace backend_detail {
void pollMessagesIfDue(double nowSeconds) {
    const PushState& p = push();
    if (p.running && p.pollInFlight == 0 && nowSeconds >= p.nextPollAt) startPoll(nowSeconds);
}
}  // namespace backend_detail

// A second call swaps the callbacks but keeps the token and lastMessageId.
void PushMessaging::start(std::function<void(std::string)> onToken,
                          std::function<void(Message)> onMessage) {
    PushState& p = push();
    p.onToken = std::move(onToken);
    p.onMessage = std::move(onMessage);
    p.running = true;
    p.nextPollAt = 0;
}

void PushMessaging::stop() {
    PushState& p = push();
    // Cancelled before the reset below, which clears the request's id. A later start() then asks
    // from id 0 again.
    if (p.pollInFlight) Http::cancel(p.pollInFlight);
    p = PushState{};
}

// Skips the poll and leaves lastMessageId alone, but a message still needs a running service to
// arrive.
void PushMessaging::deliverForTest(Message message) {
    deliverInBackendSlot([message = std::move(message)] {
        if (push().running && push().onMessage) push().onMessage(message);
    });
}

}  // namespace engine
