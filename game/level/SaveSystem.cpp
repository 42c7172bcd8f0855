/*
 * Sets up the level's finds at start: each object in hiddenObjects gets its list position as its
 * index, and then its record is either reset for a replay or applied again. Saved finds are keyed
 * by scene name, item name and index, so sceneName has to be read before any key is built, and
 * reordering the list would attach old finds to other objects. The tutorials are started last,
 * after the finds have been dealt with.
 */
#include "game/level/SaveSystem.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/core/Keys.h"
#include "game/core/LevelScene.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/ZoomAndPan.h"

namespace game {

void SaveSystem::start() {
    AssignIndexForHiddenObjs();
}

void SaveSystem::reflect(engine::Fields& f) {
    f.field("sceneName", sceneName).field("hiddenObjects", hiddenObjects);
    f.method("AssignIndexForHiddenObjs", &SaveSystem::AssignIndexForHiddenObjs)
        .method("CallOnBoard", &SaveSystem::CallOnBoard);
}

void SaveSystem::SaveData(const std::string& itemName, const std::string& index) {
    engine::Prefs::setInt(keys::foundState(sceneName, itemName, index), 1);
    engine::Prefs::save();
}

int SaveSystem::GetData(const std::string& itemName, const std::string& index) const {
    // A find that was never saved reads as 0, the same as one reset by a replay.
    return engine::Prefs::getInt(keys::foundState(sceneName, itemName, index), 0);
}

int SaveSystem::GetEnergyCount(const std::string& energyName) const {
    // A name with no stored count yields the default booster count, not 0.
    return engine::Prefs::getInt(energyName, keys::defaults::boosterCount);
}

void SaveSystem::SetEnergyCount(const std::string& energyName, int amount) {
    engine::Prefs::setInt(energyName, amount);
}

void SaveSystem::AssignIndexForHiddenObjs() {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    sceneName = scene ? scene->name : std::string();
    const bool replay = engine::Prefs::hasKey(keys::ToReplay);
    const bool tutorialDone = engine::Prefs::hasKey(keys::StandardModeOnBoarding);
    restoring_ = true;
    for (size_t i = 0; i < hiddenObjects.size(); ++i) {
        HiddenObjects* object = hiddenObjects[i].get();
        // An empty slot still uses up its number: an object, a gap and an object get "0" and "2",
        // so the gap does not shift the later keys.
        if (!object) continue;
        // Has to come first, since the replay branch builds its key from indexNo.
        object->AssignIndex(std::to_string(i));
        if (replay) {
            if (object->item)
                engine::Prefs::setInt(
                    keys::foundState(sceneName, object->item->nameOfItem, object->indexNo), 0);
            engine::Prefs::save();
        } else if (tutorialDone) {
            // While the first-level tutorial is unfinished, neither branch runs and the objects
            // stay as the scene has them.
            object->checkItem1();
        }
    }
    restoring_ = false;
    if (replay) {
        // Removed after the whole list is reset: if the game ends during the loop, the key is
        // still there and the next start resets everything again.
        engine::Prefs::deleteKey(keys::ToReplay);
        engine::Prefs::save();
    }
    // CallOnBoard depends on a flag that the tutorial's own start sets, and the delay makes the
    // order of the two starts unimportant.
    invoke("CallOnBoard", kOnBoardDelaySeconds);
    startAnimatedTutorial();
}

// Only a scene that names its animated object gets the tutorial: without one it would hold the
// camera drag until some animated object happened to be tapped. Variants of levels 2 and 3 have
// it as their plain layouts do.
void SaveSystem::startAnimatedTutorial() const {
    const bool tutorialLevel = isSceneOfLevel(sceneName, 2) || isSceneOfLevel(sceneName, 3);
    ZoomAndPan* zoom = ZoomAndPan::instance.get();
    if (tutorialLevel && !engine::Prefs::hasKey(keys::AnimatedOnboard) && zoom &&
        zoom->animatedOnBoardObj)
        zoom->AnimatedObjOnboard();
}

void SaveSystem::CallOnBoard() {
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    if (tutorial && tutorial->isOnBoardActivated && ZoomAndPan::instance)
        ZoomAndPan::instance->ManifiedOnBoard();
}

}  // namespace game
