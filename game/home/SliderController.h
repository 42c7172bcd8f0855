#pragma once
// The loading screen: a 0 to 100 bar that fills in about totalTime seconds, pauses once at a
// random whole second, runs faster once cloud content has arrived (the FirebaseInit factor),
// and finishes only once the cloud data are in (or at once offline). A player past the
// first-level tutorial then sees the level list; a new player goes straight into level 1.
#include "engine/scene/component.h"

namespace engine {
class Slider;
}

namespace game {

class MainMenu;

class SliderController : public engine::Component {
public:
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> levelSelectPanel;
    // The level list's scrolling content: the template archive's copy replaces it when there
    // is one.
    engine::Ref<engine::GameObject> ScrollObj;
    engine::Ref<MainMenu> mainMenu;
    float timer = 0;      // seconds, scaled by the speed factor
    float randomVal = 0;  // the whole second of the pause; -1 once paused
    float startVal = 0;   // the bar's value when it last resumed
    float totalTime = 6;  // seconds
    bool loadingComplete = false;
    bool isPaused = false;
    bool isLevelSelectorLoading = false;

    void reflect(engine::Fields& f) override;
    void start() override;
    void update() override;

    void UnpauseLoad();
    static bool Is_Internet_Available();

private:
    void fill();
    void placeScrollContent();
    void finish();
};

}  // namespace game
