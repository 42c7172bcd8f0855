#pragma once
// The level's record of finds: gives every hidden object its index, saves each find under its
// found-state key and, once the first-level tutorial is done, removes and counts again the
// objects found on earlier visits. Scene singleton.
#include <string>
#include <vector>

#include "engine/scene/singleton.h"

namespace game {

class HiddenObjects;

class SaveSystem : public engine::SceneSingleton<SaveSystem> {
public:
    std::string sceneName;  // the active scene's name, read at start
    // Every findable object of the level; this order defines the indices. Empty slots skipped.
    std::vector<engine::Ref<HiddenObjects>> hiddenObjects;

    void start() override;
    void reflect(engine::Fields& f) override;

    void SaveData(const std::string& itemName, const std::string& index);
    int GetData(const std::string& itemName, const std::string& index) const;
    int GetEnergyCount(const std::string& energyName) const;
    // Not saved: the callers save.
    void SetEnergyCount(const std::string& energyName, int amount);
    void AssignIndexForHiddenObjs();
    // Starts the first-level tutorial's flight while its step 1 is active.
    void CallOnBoard();
    // True while the finds of earlier visits are being counted again, as the level starts.
    bool restoring() const { return restoring_; }

    static constexpr float kOnBoardDelaySeconds = 0.1f;

private:
    void startAnimatedTutorial() const;

    bool restoring_ = false;
};

}  // namespace game
