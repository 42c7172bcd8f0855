/*
 * Reports an app activation to the social SDK, at once when it is already initialized, otherwise
 * from the callback of the initialization it starts.
 */
#include "game/analytics/FacebookSDK.h"

#include "engine/core/log.h"
#include "engine/services/social_sdk.h"

namespace game {

void FacebookSDK::reflect(engine::Fields& f) {
    f.method("Initialize", &FacebookSDK::Initialize);
}

void FacebookSDK::start() {
    if (instance == this) Initialize();  // a refused copy is on its way out
}

void FacebookSDK::Initialize() {
    engine::SocialSdk& sdk = engine::socialSdk();
    if (sdk.isInitialized()) {
        sdk.activateApp();
        return;
    }
    engine::Log::info("Initializing Facebook SDK");
    // Captures nothing and fetches the SDK again, so the callback does not depend on this
    // component still being there.
    sdk.init([] {
        engine::SocialSdk& started = engine::socialSdk();
        if (!started.isInitialized()) {
            engine::Log::info("Failed to Initialize the Facebook SDK");
            return;
        }
        engine::Log::info("Facebook SDK initialized");
        started.activateApp();
    });
}

}  // namespace game
