#include "game/analytics/InstallReferrer.h"

#include <optional>
#include <string>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/analytics/EventLogger.h"

namespace game {

namespace {

// Kept in the engine context, not in the component, so a second copy finds it already set.
struct AskedThisRun {
    bool asked = false;
};

// A detail the service left out is sent as the text "NULL", which keeps it apart from an empty
// one.
std::string orNull(const std::optional<std::string>& text) {
    return text ? *text : "NULL";
}

std::string orNull(const std::optional<std::int64_t>& seconds) {
    return seconds ? std::to_string(*seconds) : "NULL";
}

}  // namespace

void InstallReferrer::start() {
    bool& asked = engine::Context::current().get<AskedThisRun>().asked;
    if (asked) return;
    // Set before the request, so an answer with an error does not lead to another try in this run.
    asked = true;
    engine::installReferrer().request(&InstallReferrer::report);
}

void InstallReferrer::report(const engine::InstallReferrerDetails& details) {
    // A game not installed through the store, as on a desktop, has no referrer: the normal case,
    // not a failure.
    if (details.error && details.error->responseCode == engine::kReferrerFeatureNotSupported) {
        engine::Log::info("Install referrer not available: no install attribution for this run");
        return;
    }
    if (details.error) {
        engine::Log::error("Error occurred!");
        if (details.error->exceptionMessage)
            engine::Log::error("Exception message: " + *details.error->exceptionMessage);
        engine::Log::error("Response code: " + std::to_string(details.error->responseCode));
        return;
    }
    // The answer may come a while after the request; the logger is looked up now.
    if (!engine::Runtime::exists()) return;
    EventLogger* logger = engine::findObjectOfType<EventLogger>();
    if (!logger) return;
    logger->AppInstallReferrer(
        orNull(details.installReferrer), orNull(details.referrerClickTimestampSeconds),
        orNull(details.installBeginTimestampSeconds),
        orNull(details.referrerClickTimestampServerSeconds),
        orNull(details.installBeginTimestampServerSeconds), orNull(details.installVersion));
}

}  // namespace game
