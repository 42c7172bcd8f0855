/*
 * Gives backend completions their place in the frame and holds the helpers for addresses and
 * answers. An HTTP callback hands its completion to deliverInBackendSlot(), which queues it;
 * runBackendFrame() later runs the queue and then polls for messages. The queue, the service
 * objects and the user properties live in one BackendState per context, and the accessors return
 * references into it.
 */
#include "engine/services/backend.h"

#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/modules.h"
#include "engine/net/http.h"
#include "engine/scene/runtime.h"
#include "engine/services/backend_frame.h"
#include "engine/services/backend_state.h"
#include "engine/services/settings.h"

namespace engine {
namespace backend_detail {

namespace {
constexpr double kHealthTimeoutSeconds = 10;

// Callers append paths that begin with a slash, so "host//" is reduced to "host" to avoid doubling
// it.
std::string withoutTrailingSlash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}
}  // namespace

BackendState& state() {
    return Context::current().get<BackendState>();
}

void deliverInBackendSlot(std::function<void()> completion) {
    state().ready.push_back(std::move(completion));
}

std::string backendUrl() {
    return withoutTrailingSlash(Settings::get("backendUrl"));
}

std::string storageUrl() {
    const std::string configured = withoutTrailingSlash(Settings::get("storageUrl"));
    return configured.empty() ? backendUrl() + "/storage" : configured;
}

// An empty result means success. A transport error is tested first, so its text wins over the
// status.
std::string answerProblem(const HttpResponse& answer) {
    if (!answer.error.empty()) return answer.error;
    if (!answer.ok()) return "HTTP status " + std::to_string(answer.status);
    return {};
}

}  // namespace backend_detail

using namespace backend_detail;

void runBackendFrame(double nowSeconds) {
    // Completions queued by these callbacks wait for the next frame, as HTTP answers do.
    std::vector<std::function<void()>> ready = std::exchange(state().ready, {});
    // Walks the local vector, not the queue: a completion that queues another could otherwise move
    // the elements under the loop.
    for (auto& completion : ready) completion();
    pollMessagesIfDue(nowSeconds);
}

const Module backendModule{"backend", nullptr, [](Runtime& rt) {
                               rt.installSystem(FrameStep::Backend, [](Runtime& runtime) {
                                   runBackendFrame(runtime.clock().realtimeSinceStartup);
                               });
                           }};

// The texts are the names .NET uses for task states, hence the single "l" in "Canceled".
const char* taskStatusName(TaskStatus status) {
    switch (status) {
        case TaskStatus::Succeeded:
            return "RanToCompletion";
        case TaskStatus::Faulted:
            return "Faulted";
        case TaskStatus::Cancelled:
            return "Canceled";
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when an enumerator is left out.
    return "Faulted";
}

// The answer comes after this function has returned, so the lambda holds its own copies of the
// address and the callback. The warning is logged when the answer arrives, while the callback
// waits for the Backend slot. A 200 gives the detail "HTTP 200"; a failure gives the text of
// answerProblem().
void Backend::checkDependencies(std::function<void(DependencyStatus, std::string)> done) {
    const std::string url = backendUrl() + "/health";
    Http::get(
        url,
        [url, done = std::move(done)](const HttpResponse& answer) {
            const bool available = answer.ok();
            std::string detail =
                available ? "HTTP " + std::to_string(answer.status) : answerProblem(answer);
            const DependencyStatus status =
                available ? DependencyStatus::Available : DependencyStatus::Unavailable;
            if (status == DependencyStatus::Unavailable)
                Log::warning("Backend health check " + url + " failed: " + detail);
            deliverInBackendSlot([done, status, detail = std::move(detail)] {
                // Calling an empty std::function throws, so a caller without a callback still gets
                // the check and its log line.
                if (done) done(status, detail);
            });
        },
        kHealthTimeoutSeconds);
}

RemoteConfig& Backend::remoteConfig() {
    return state().remoteConfig;
}

CloudStorage& Backend::storage() {
    return state().storage;
}

PushMessaging& Backend::messaging() {
    return state().messaging;
}

// Kept for the analytics collector to send along; the log shows what a session published.
void Backend::setUserProperty(const std::string& name, const std::string& value) {
    // Looking up a new name adds it with an empty value, so a first value that is empty counts as
    // unchanged and is not logged.
    std::string& current = state().userProperties[name];
    if (current == value) return;
    current = value;
    Log::info("Backend user property " + name + " = " + value);
}

void Backend::setCrashReportsFatal(bool fatal) {
    state().crashReportsFatal = fatal;
    Log::info(std::string("Backend crash reports: uncaught exceptions are ") +
              (fatal ? "fatal" : "not fatal"));
}

Backend& backend() {
    return state().backend;
}

}  // namespace engine
