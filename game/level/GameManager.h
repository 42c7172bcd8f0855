#pragma once
// The level's game manager: intro animations on the first five tray cards, music and effect
// volumes from the settings, and the state of the automatic hints. Scene singleton.
#include <string>
#include <vector>

#include "engine/scene/singleton.h"

namespace engine {
class AudioSource;
}

namespace game {

class GameManager : public engine::SceneSingleton<GameManager> {
public:
    static constexpr int kIntroCards = 5;
    static constexpr float kMusicVolume = 0.5f;
    static constexpr int kDefaultFirstTimer = 20;   // seconds
    static constexpr int kDefaultSecondTimer = 30;  // seconds

    float time1 = 0;  // seconds of uninterrupted idle time
    float time2 = 0;  // seconds since the last successful tap
    bool isSecondObjectTimerActive = false;
    bool isThirdObjectTimerActive = false;
    bool isSecondObjectFound = false;
    bool isThirdObjectFound = false;
    bool SecondObjAutoHint = false;
    bool ThirdObjAutoHint = false;
    int typeEvent = 1;     // which timer fired last: 1 the first, 2 the second
    bool isUpdate = true;  // request to arm the second-object stage
    bool isThird = false;  // the third-object hint has fired: its find closes that stage
    engine::Ref<engine::GameObject> FindObjTimer;  // hint timer panel
    engine::Ref<engine::AudioSource> musicSource;
    engine::Ref<engine::AudioSource> soundSource;  // one-shot effects
    std::vector<std::string> introAnimations;      // clip files for tray slots 0 to 4

    // A tap found an object: time2 starts again.
    void tapFound() { time2 = 0; }
    // A booster's run is over: the second-object hint stage may arm again.
    void boosterRunEnded() { isUpdate = true; }
    // A find closes the automatic hint stage it answers (the third object's, or the second's on
    // the first find after the tutorial); true when that stage's hint had shown, so the find is
    // reported as hinted.
    bool hintStageAnsweredByFind();
    // The magnifier's stop closes the stages as a find does, without a report; the first find
    // after the tutorial is marked in the store even in a scene without a GameManager.
    static void closeHintStagesAfterMagnifier();

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void playIntro(int slot);
    void applyVolumes();
    void armSecondObjectStage();
    // False when the animated-object tutorial holds the hints for this frame.
    bool advanceSecondObjectStage(float dt);
    void advanceThirdObjectStage(float dt);
    void fireSecondObjectHint(int timer);
    // A dragged camera, an active booster or the settings panel.
    bool hintsBlocked() const;
    static bool boosterActive();
    static bool animatedTutorialShown();
    void showHint();
    void hideHintTimer();
};

}  // namespace game
