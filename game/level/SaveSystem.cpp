#include "game/level/SaveSystem.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/core/Keys.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"

namespace game {

void SaveSystem::start() {
    AssignIndexForHiddenObjs();
}

void SaveSystem::reflect(engine::Fields& f) {
    f.field("sceneName", sceneName).field("hiddenObjects", hiddenObjects);
    f.method("AssignIndexForHiddenObjs", &SaveSystem::AssignIndexForHiddenObjs);
}

void SaveSystem::SaveData(const std::string& itemName, const std::string& index) {
    engine::Prefs::setInt(keys::foundState(sceneName, itemName, index), 1);
    engine::Prefs::save();
}

int SaveSystem::GetData(const std::string& itemName, const std::string& index) const {
    return engine::Prefs::getInt(keys::foundState(sceneName, itemName, index), 0);
}

int SaveSystem::GetEnergyCount(const std::string& energyName) const {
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
    for (size_t i = 0; i < hiddenObjects.size(); ++i) {
        HiddenObjects* object = hiddenObjects[i].get();
        if (!object) continue;
        object->indexNo = std::to_string(i);
        if (replay) {
            if (object->item)
                engine::Prefs::setInt(
                    keys::foundState(sceneName, object->item->nameOfItem, object->indexNo), 0);
            engine::Prefs::save();
        } else if (tutorialDone) {
            object->checkItem1();
        }
    }
    if (replay) {
        engine::Prefs::deleteKey(keys::ToReplay);
        engine::Prefs::save();
    }
}

}  // namespace game
