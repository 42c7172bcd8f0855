/*
 * Keeps an initialised flag and a count of activations, logging in place of a real SDK.
 * Activations are counted whether or not initialisation has finished.
 */
#include "engine/services/social_sdk.h"

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/runtime.h"

namespace engine {

SocialSdk& socialSdk() {
    return Context::current().get<SocialSdk>();
}

void SocialSdk::init(std::function<void()> done) {
    // The flag is set before done runs, so done already sees isInitialized() as true. A repeated
    // init() skips the log line but still runs its own done.
    auto finish = [this, done = std::move(done)] {
        if (!initialized_) Log::info("Social SDK: initialised");
        initialized_ = true;
        if (done) done();
    };
    if (Runtime::exists())
        Runtime::current().post(std::move(finish));
    else
        finish();
}

void SocialSdk::activateApp() {
    ++activations_;
    Log::info("Social SDK: app activation reported");
}

}  // namespace engine
