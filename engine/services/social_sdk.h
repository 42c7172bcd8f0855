#pragma once
// The social SDK: initialised once per run, then told of each app activation. Our stand-in
// only logs; it completes its initialisation at the frame's next delivery point.
#include <functional>

namespace engine {

class SocialSdk {
public:
    bool isInitialized() const { return initialized_; }
    // Starts the SDK; `done` runs on the main thread once it is (at once without a runtime).
    void init(std::function<void()> done);
    void activateApp();
    int activationCount() const { return activations_; }

private:
    bool initialized_ = false;
    int activations_ = 0;
};

// The context's social SDK.
SocialSdk& socialSdk();

}  // namespace engine
