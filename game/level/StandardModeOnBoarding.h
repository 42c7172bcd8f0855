#pragma once
// The first-level tutorial: step 1 flies the camera to the tutorial object and waits for its find,
// step 2 follows its landing in the tray, step 3 flies back and explains the tray, and a scroll
// (or the control bound to Step4) completes it and writes the key that unlocks boosters, hints
// and the home button. Scene singleton, on the object that holds the three overlays.
#include "engine/scene/singleton.h"

namespace engine {
class BoxCollider2D;
}

namespace game {

class StandardModeOnBoarding : public engine::SceneSingleton<StandardModeOnBoarding> {
public:
    bool isOnboarding = false;  // steps 1 to 3: a miss shows no mark
    engine::Ref<engine::GameObject> StandardModeOnBoard1;
    engine::Ref<engine::GameObject> StandardModeOnBoard2;
    engine::Ref<engine::GameObject> StandardModeOnBoard3;
    bool isScrollable = false;  // step 3 waits for a wheel scroll
    float scrollInput = 0;
    engine::Ref<engine::BoxCollider2D> trayCollider;
    bool isOnBoardActivated = false;  // step 1: wider taps, and the flight starts

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    void Step1();
    void Step2();
    void Step3();
    void Step4();
    // The tutorial's object has landed in the tray: its pointer picture goes and step 2 shows.
    void tutorialFindLanded();
};

}  // namespace game
