#pragma once
// The level-complete panel: the next level's picture and name, its next-level button and its
// doubled-reward offer.
#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class LevelCompletePanelController : public engine::Component {
public:
    engine::Ref<engine::Image> nextLevelImage;
    engine::Ref<engine::Text> nextLevelName;
    // Indexed one apart: the picture of level m + 1 is levelSprites[m], its name levelNames[m - 1].
    std::vector<std::string> levelSprites;  // picture names
    std::vector<std::string> levelNames;

    void onEnable() override;
    void reflect(engine::Fields& f) override;

    // Advances the level numbers and opens the home scene's level list.
    void NextLevel();
    // The HUD's doubled reward, for a panel made apart from the HUD (a downloaded template).
    void Claim2x();
};

}  // namespace game
