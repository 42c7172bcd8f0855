/*
 * Fetches key and text values from the backend and serves them to the game in layers. fetch() only
 * stores what it brought; getString() sees it once activate() has copied it over the active
 * values, and falls back to the defaults. State changes at once, while completions and update
 * listeners run later in the Backend slot.
 */
#include <utility>

#include "engine/core/log.h"
#include "engine/net/http.h"
#include "engine/services/backend.h"
#include "engine/services/backend_config_parse.h"
#include "engine/services/backend_state.h"
#include "engine/services/device.h"

namespace engine {

using namespace backend_detail;

namespace {
constexpr double kFetchTimeoutSeconds = 30;

RemoteConfigState& config() {
    return state().config;
}

// A failure changes only the status: values fetched earlier stay and can still be activated.
void finishFetch(const std::string& url, const HttpResponse& answer,
                 const std::function<void(TaskStatus)>& done) {
    RemoteConfigState& rc = config();
    std::string error = answerProblem(answer);
    std::optional<std::map<std::string, std::string>> values;
    if (error.empty()) values = parseRemoteConfig(answer.body, &error);
    if (!values) {
        Log::warning("Remote configuration fetch " + url + " failed: " + error);
        rc.lastFetchStatus = FetchStatus::Failure;
        deliverInBackendSlot([done] {
            if (done) done(TaskStatus::Faulted);
        });
        return;
    }
    // A later fetch that brings other values than the one before is an update on the server.
    const bool updated = rc.fetched && *rc.fetched != *values;
    // Moved only after the comparison above, which needs the old values. The first fetch has none
    // to compare with, so it is no update.
    rc.fetched = std::move(values);
    // Set even when the values are the same, so the next activate() reports true.
    rc.fetchedNotActivated = true;
    rc.lastFetchStatus = FetchStatus::Success;
    rc.lastFetchTimeUtc = device().utcSeconds();
    deliverInBackendSlot([done, updated] {
        // The fetch's own callback comes before the listeners, so they see whatever it has
        // activated.
        if (done) done(TaskStatus::Succeeded);
        if (!updated) return;
        // Copied: a listener may remove itself or others.
        const auto listeners = config().listeners;
        for (const auto& [id, listener] : listeners)
            if (listener) listener(0);
    });
}
}  // namespace

void RemoteConfig::setDefaults(std::map<std::string, std::string> defaults,
                               std::function<void()> done) {
    // Replaces the whole set; keys of an earlier call are not merged in.
    config().defaults = std::move(defaults);
    deliverInBackendSlot([done = std::move(done)] {
        if (done) done();
    });
}

void RemoteConfig::fetch(double maxCacheAgeSeconds, std::function<void(TaskStatus)> done) {
    RemoteConfigState& rc = config();
    // With a maximum age of 3600 and a success at 1000, a call at 4000 is answered without a
    // request and one at 4600 fetches again. An age of 0 or less forces a fetch.
    const bool fresh = rc.lastFetchStatus == FetchStatus::Success && maxCacheAgeSeconds > 0 &&
                       device().utcSeconds() - rc.lastFetchTimeUtc < maxCacheAgeSeconds;
    if (fresh) {
        deliverInBackendSlot([done = std::move(done)] {
            if (done) done(TaskStatus::Succeeded);
        });
        return;
    }
    // No longer Success, so a second call before the answer sends its own request.
    rc.lastFetchStatus = FetchStatus::Pending;
    const std::string url = backendUrl() + "/remote-config.json";
    HttpRequest request;
    request.url = url;
    request.timeoutSeconds = kFetchTimeoutSeconds;
    // No cache between us and the backend may answer for it.
    request.headers = {{"Cache-Control", "no-cache, max-age=0"}};
    Http::send(request, [url, done = std::move(done)](const HttpResponse& answer) {
        finishFetch(url, answer, done);
    });
}

FetchStatus RemoteConfig::lastFetchStatus() const {
    return config().lastFetchStatus;
}

double RemoteConfig::lastFetchTimeUtc() const {
    return config().lastFetchTimeUtc;
}

void RemoteConfig::activate(std::function<void(TaskStatus, bool)> done) {
    RemoteConfigState& rc = config();
    const bool activated = rc.fetched && rc.fetchedNotActivated;
    if (activated) {
        // Copied, not moved: finishFetch() compares the next answer with rc.fetched. A second
        // activate() without a new fetch reports false.
        rc.active = *rc.fetched;
        rc.fetchedNotActivated = false;
    }
    deliverInBackendSlot([done = std::move(done), activated] {
        if (done) done(TaskStatus::Succeeded, activated);
    });
}

std::string RemoteConfig::getString(const std::string& key) const {
    const RemoteConfigState& rc = config();
    // An active value wins even when it is empty text. Activation replaces the whole map, so a key
    // the server dropped falls back to its default.
    if (auto it = rc.active.find(key); it != rc.active.end()) return it->second;
    if (auto it = rc.defaults.find(key); it != rc.defaults.end()) return it->second;
    return {};
}

int RemoteConfig::addUpdateListener(UpdateListener listener) {
    RemoteConfigState& rc = config();
    // Ids count up and are not reused, so removing an old id cannot hit a newer listener.
    const int id = rc.nextListenerId++;
    rc.listeners[id] = std::move(listener);
    return id;
}

void RemoteConfig::removeUpdateListener(int id) {
    config().listeners.erase(id);
}

}  // namespace engine
