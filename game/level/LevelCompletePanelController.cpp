#include "game/level/LevelCompletePanelController.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/FirebaseSceneLoader.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/level/hud/HudPanels.h"

namespace game {

namespace {

using engine::Prefs;

void advance(std::string_view key) {
    Prefs::setInt(key, addClamped(Prefs::getInt(key, 1), 1));
}

bool indexWithin(int index, size_t size) {
    return index >= 0 && static_cast<size_t>(index) < size;
}

constexpr int kHomeScene = 0;

}  // namespace

void LevelCompletePanelController::reflect(engine::Fields& f) {
    f.field("nextLevelImage", nextLevelImage)
        .field("nextLevelName", nextLevelName)
        .field("levelSprites", levelSprites)
        .field("levelNames", levelNames)
        .method("NextLevel", &LevelCompletePanelController::NextLevel)
        .method("Claim2x", &LevelCompletePanelController::Claim2x);
}

// m is the level just completed. A level number below 1 names no entry rather than reading
// before the start of the names.
void LevelCompletePanelController::onEnable() {
    const int m = Prefs::getInt(keys::CURRENT_MAP_ID, 1);
    if (nextLevelImage && indexWithin(m, levelSprites.size()))
        nextLevelImage->sprite = levelSprites[static_cast<size_t>(m)];
    if (nextLevelName && indexWithin(m, levelNames.size()) && m >= 1)
        nextLevelName->text = levelNames[static_cast<size_t>(m - 1)];
}

void LevelCompletePanelController::NextLevel() {
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    // Nothing else can be pressed while the next scene loads.
    for (auto* button : engine::findObjectsOfType<engine::Button>()) button->setEnabled(false);
    // Past the last level on offer there is no next level yet: the player goes home, and the
    // level numbers stay within what is offered.
    const int offered = Prefs::getInt(keys::currentActiveLevels, 3);
    if (addClamped(Prefs::getInt(keys::CURRENT_MAP_ID, 1), 1) > offered) {
        engine::Runtime::current().scenes().loadScene(kHomeScene);
        return;
    }
    advance(keys::CURRENT_MAP_ID);
    advance(keys::CurrentLevel);
    if (Prefs::getInt(keys::activeLevels, 1) < offered) advance(keys::activeLevels);
    Prefs::save();
    // The next level opens from its archive when the cloud component has loaded it; otherwise
    // the home scene's level list offers its download.
    const auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud) return;
    const std::string next = "level" + std::to_string(Prefs::getInt(keys::CURRENT_MAP_ID, 1));
    const bool loaded = std::find(cloud->loadedLevels.begin(), cloud->loadedLevels.end(), next) !=
                        cloud->loadedLevels.end();
    auto* loader = FirebaseMgr::FirebaseSceneLoader::instance.get();
    if (loaded && loader)
        loader->retrieveServerLevel(Prefs::getInt(keys::CURRENT_MAP_ID, 1));
    else
        engine::Runtime::current().scenes().loadScene(kHomeScene);
}

void LevelCompletePanelController::Claim2x() {
    if (HudPanels* panels = HudPanels::current()) panels->Claim2x();
}

}  // namespace game
