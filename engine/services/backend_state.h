#pragma once
// The backend's state in the context, shared by the files that implement engine/services/
// backend.h. Not for game code.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/http_types.h"
#include "engine/services/backend.h"

namespace engine::backend_detail {

struct RemoteConfigState {
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::optional<std::map<std::string, std::string>> fetched;  // of the last successful fetch
    bool fetchedNotActivated = false;
    FetchStatus lastFetchStatus = FetchStatus::NoFetchYet;
    double lastFetchTimeUtc = 0;
    std::map<int, RemoteConfig::UpdateListener> listeners;
    int nextListenerId = 1;
};

struct PushState {
    bool running = false;
    std::function<void(std::string)> onToken;
    std::function<void(PushMessaging::Message)> onMessage;
    std::string token;               // the last one handed to onToken
    int64_t lastMessageId = 0;       // the newest message received
    HttpRequestId pollInFlight = 0;  // 0: none
    double nextPollAt = 0;           // real seconds since start
};

struct BackendState {
    Backend backend;
    RemoteConfig remoteConfig;
    CloudStorage storage;
    PushMessaging messaging;
    RemoteConfigState config;
    PushState push;
    std::map<std::string, std::string> userProperties;
    bool crashReportsFatal = false;
    std::vector<std::function<void()>> ready;  // completions for the next Backend slot
};

BackendState& state();
// Runs `completion` in the frame's Backend slot (the next one, when called from inside it).
void deliverInBackendSlot(std::function<void()> completion);
// The settings' addresses, without a trailing '/'.
std::string backendUrl();
std::string storageUrl();
void pollMessagesIfDue(double nowSeconds);
// Why an answer is no success, for the log: the transport's error or the status; "" for a 2xx.
std::string answerProblem(const HttpResponse& answer);

}  // namespace engine::backend_detail
