#pragma once
// Starts the social SDK and reports app activations to it. The first one survives scene loads;
// a copy arriving with a reloaded start-up scene destroys its own object.
#include "engine/scene/singleton.h"

namespace game {

class FacebookSDK : public engine::PersistentSingleton<FacebookSDK> {
public:
    void reflect(engine::Fields& f) override;
    // The start-up scene binds the start to Initialize().
    void start() override;
    // Starts the SDK, or only reports an activation when it is already started.
    void Initialize();
};

}  // namespace game
