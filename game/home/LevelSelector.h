#pragma once
// One entry of the level list: locked, playable, current or completed, with a bar of the share
// of its objects found. Its look is decided once, when it starts, from the stored numbers; a
// started level's play button reads "CONTINUE 12/60". Offline, a level whose archive is not
// here says so on the tile, before any tap.
#include "engine/scene/component.h"

namespace engine {
class Button;
class Image;
}  // namespace engine

namespace game {

class LevelSelector : public engine::Component {
public:
    static constexpr float kFillRate = 3.5f;  // per second, share of the way left to the target

    int maxCountProgressBar = 60;
    int countProgressBar = 0;
    engine::Ref<engine::Image> progressBarImage;
    float progressFill = 0;
    engine::Ref<engine::GameObject> LevelComplete;
    engine::Ref<engine::GameObject> LevelLocked;
    engine::Ref<engine::GameObject> LevelActive;
    engine::Ref<engine::Button> PlayButton;
    engine::Ref<engine::Button> ReplayButton;
    engine::Ref<engine::GameObject> downloadOverlay;
    engine::Ref<engine::GameObject> offlineNote;
    // The tile's name, hidden while the lock cover shows (the cover names the level itself).
    engine::Ref<engine::GameObject> title;
    int LevelNo = 1;

    void reflect(engine::Fields& f) override;
    void start() override;
    void update() override;

    // The locked look for a level the game does not offer yet.
    void updateLevelsBox();
    void setProgressBar();

private:
    void showUnlocked(int offered);
    void showComplete(int offered);
    void labelPlayButton();
    void showOfflineState();
    void showTitleUnlessLocked();
    // The level the CURRENT mark belongs to: the last one opened or, once that is completed, the
    // first offered level after it that is not.
    static int currentMark(int offered);
};

}  // namespace game
