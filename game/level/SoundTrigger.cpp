#include "game/level/SoundTrigger.h"

#include "engine/audio/audio_source.h"
#include "engine/physics/collider_2d.h"

namespace game {

// Its clip plays through an AudioSource on this object, so from this object's assets.
void SoundTrigger::nameAssets(engine::AssetNames& names) const {
    if (!soundClip.empty()) names.sounds.push_back(soundClip);
}

void SoundTrigger::reflect(engine::Fields& f) {
    f.field("soundClip", soundClip).field("hasPlayed", hasPlayed);
}

void SoundTrigger::start() {
    audioSource = &gameObject().addComponent<engine::AudioSource>();
    // Keeps the clip silent until the trigger plays it.
    audioSource->playOnAwake = false;
    audioSource->clip = soundClip;
}

void SoundTrigger::onTriggerEnter2D(engine::Collider2D& other) {
    if (hasPlayed || other.gameObject().tag != kTriggeringTag) return;
    if (audioSource) audioSource->play();
    hasPlayed = true;
}

}  // namespace game
