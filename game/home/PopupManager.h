#pragma once
// Shows the popup that tells the player a level is not open yet.
#include "engine/scene/component.h"

namespace game {

class PopupManager : public engine::Component {
public:
    engine::Ref<engine::GameObject> LevelLockedPopup;

    void reflect(engine::Fields& f) override {
        f.field("LevelLockedPopup", LevelLockedPopup)
            .method("LoadLockedLevelPopup", &PopupManager::LoadLockedLevelPopup);
    }
    void LoadLockedLevelPopup() {
        if (LevelLockedPopup) LevelLockedPopup->setActive(true);
    }
};

}  // namespace game
