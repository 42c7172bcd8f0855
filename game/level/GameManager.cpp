#include "game/level/GameManager.h"

#include "engine/audio/audio_source.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"

namespace game {

void GameManager::reflect(engine::Fields& f) {
    f.field("FindObjTimer", FindObjTimer)
        .field("musicSource", musicSource)
        .field("soundSource", soundSource)
        .field("introAnimations", introAnimations);
}

void GameManager::start() {
    typeEvent = 1;
    for (int slot = 0; slot < kIntroCards; ++slot) playIntro(slot);
}

void GameManager::update() {
    applyVolumes();
}

void GameManager::playIntro(int slot) {
    const auto index = static_cast<size_t>(slot);
    if (!CrossPosition::instance || index >= introAnimations.size()) return;
    const auto& slots = CrossPosition::instance->collectionAreaItems;
    if (index >= slots.size() || !slots[index]) return;
    auto* player = slots[index]->gameObject().getComponentInChildren<engine::Animator>();
    if (!player) return;
    player->play(introAnimations[index]);
}

void GameManager::applyVolumes() {
    using engine::Prefs;
    if (musicSource)
        musicSource->volume =
            Prefs::getInt(keys::Music, keys::defaults::setting) == 1 ? kMusicVolume : 0;
    if (soundSource)
        soundSource->volume = Prefs::getInt(keys::Sound, keys::defaults::setting) == 1 ? 1 : 0;
}

}  // namespace game
