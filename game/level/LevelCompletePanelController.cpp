#include "game/level/LevelCompletePanelController.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"

namespace game {

namespace {

using engine::Prefs;

void advance(std::string_view key) {
    Prefs::setInt(key, addClamped(Prefs::getInt(key, 1), 1));
}

bool indexes(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

constexpr int kHomeScene = 0;

}  // namespace

void LevelCompletePanelController::reflect(engine::Fields& f) {
    f.field("nextLevelImage", nextLevelImage)
        .field("nextLevelName", nextLevelName)
        .field("levelSprites", levelSprites)
        .field("levelNames", levelNames)
        .method("NextLevel", &LevelCompletePanelController::NextLevel);
}

// m is the level just completed. A level number below 1 names no entry rather than reading
// before the start of the names.
void LevelCompletePanelController::onEnable() {
    const int m = Prefs::getInt(keys::CURRENT_MAP_ID, 1);
    if (nextLevelImage && indexes(m, levelSprites.size()))
        nextLevelImage->sprite = levelSprites[static_cast<size_t>(m)];
    if (nextLevelName && indexes(m, levelNames.size()) && m >= 1)
        nextLevelName->text = levelNames[static_cast<size_t>(m - 1)];
}

void LevelCompletePanelController::NextLevel() {
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    advance(keys::CURRENT_MAP_ID);
    advance(keys::CurrentLevel);
    advance(keys::activeLevels);
    Prefs::save();
    // Nothing else can be pressed while the next scene loads.
    for (auto* button : engine::findObjectsOfType<engine::Button>()) button->setEnabled(false);
    // Without the cloud component no level archive is known to be loaded, so the player goes
    // to the home scene's level list rather than staying on the panel.
    engine::Runtime::current().scenes().loadScene(kHomeScene);
}

}  // namespace game
