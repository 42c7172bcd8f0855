#pragma once
// Plays its clip once, the first time a collider tagged "Player" enters its trigger area.
#include <string>

#include "engine/physics/trigger_handler_2d.h"
#include "engine/scene/component.h"

namespace engine {
class AudioSource;
}

namespace game {

class SoundTrigger : public engine::Component, public engine::TriggerHandler2D {
public:
    static constexpr const char* kTriggeringTag = "Player";

    std::string soundClip;
    engine::Ref<engine::AudioSource> audioSource;  // added at start
    bool hasPlayed = false;

    void start() override;
    void reflect(engine::Fields& f) override;
    void nameAssets(engine::AssetNames& names) const override;
    void onTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
