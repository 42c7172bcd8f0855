/*
 * Keeps the audio volumes in step with the settings and runs two automatic hint stages, one for
 * the second object and one for the third. Each frame update applies the volumes, arms the second
 * stage if it is due, then advances whichever stage is active. A stage that runs out of time shows
 * the hint panel and starts the magnifier flight. Finds and magnifier stops close the stages from
 * outside, and closing the second one starts the third. The stored key ObjectFindOnBoard keeps the
 * second stage from arming again once it is written.
 */
#include "game/level/GameManager.h"

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudBoosters.h"
#include "game/level/hud/HudPanels.h"

namespace game {

void GameManager::reflect(engine::Fields& f) {
    f.field("FindObjTimer", FindObjTimer)
        .field("musicSource", musicSource)
        .field("soundSource", soundSource)
        .field("introAnimations", introAnimations);
}

void GameManager::start() {
    typeEvent = 1;
    for (int slot = 0; slot < kIntroCards; ++slot) playIntro(slot);
}

namespace {

// Timer lengths are stored as whole seconds and read again on each check, so a changed value
// applies from the next frame.
float timerSeconds(std::string_view key, int fallback) {
    return static_cast<float>(engine::Prefs::getInt(key, fallback));
}

}  // namespace

void GameManager::update() {
    applyVolumes();
    armSecondObjectStage();
    const float dt = engine::Time::deltaTime();
    // A false result means the animated tutorial is on screen, which holds back the third stage
    // for this frame too.
    if (isSecondObjectTimerActive && !advanceSecondObjectStage(dt)) return;
    if (isThirdObjectTimerActive) advanceThirdObjectStage(dt);
}

// Only until the first find after the tutorial: that find writes ObjectFindOnBoard.
void GameManager::armSecondObjectStage() {
    using engine::Prefs;
    if (!isUpdate || Prefs::hasKey(keys::ObjectFindOnBoard) ||
        !Prefs::hasKey(keys::StandardModeOnBoarding))
        return;
    isSecondObjectTimerActive = true;
    // The request is used up here. After a hint has fired, the stage stays disarmed until
    // boosterRunEnded asks for it again.
    isUpdate = false;
}

// time1 counts only uninterrupted idle time; time2 runs on from the last successful tap.
bool GameManager::advanceSecondObjectStage(float dt) {
    // With the default limits of 20 and 30 seconds, an untouched screen gets the first timer's
    // hint at 20. If the camera moves at second 15, time1 starts over and would need until 35, so
    // time2 gets there first at 30 and the hint is reported as type 2.
    if (hintsBlocked()) {
        if (boosterActive()) time2 = 0;
        time1 = 0;
    } else {
        if (animatedTutorialShown()) return false;
        time1 += dt;
        // When this shows a hint it also clears time2, so the check of the second timer below does
        // not fire in the same frame.
        if (time1 > timerSeconds(keys::AutoHintFirstTimer, kDefaultFirstTimer))
            fireSecondObjectHint(1);
    }
    time2 += dt;
    if (time2 > timerSeconds(keys::AutoHintSecondTimer, kDefaultSecondTimer))
        fireSecondObjectHint(2);
    return true;
}

void GameManager::fireSecondObjectHint(int timer) {
    SecondObjAutoHint = true;
    typeEvent = timer;
    // The stage is disarmed before the early return, so a find that came first ends it without a
    // hint and without clearing the clocks.
    isSecondObjectTimerActive = false;
    if (isSecondObjectFound) return;
    showHint();
    time1 = 0;
    time2 = 0;
}

// The third object is hinted only by the second timer.
void GameManager::advanceThirdObjectStage(float dt) {
    if (hintsBlocked()) {
        if (boosterActive()) time2 = 0;
        time1 = 0;
    } else if (animatedTutorialShown()) {
        return;
    }
    time2 += dt;
    if (time2 <= timerSeconds(keys::AutoHintSecondTimer, kDefaultSecondTimer)) return;
    ThirdObjAutoHint = true;
    isThird = true;
    typeEvent = 2;
    // Dropping this flag is what prevents a repeat, since time2 is left past its limit here.
    isThirdObjectTimerActive = false;
    if (!isThirdObjectFound) showHint();
}

// A scene without the camera controller, the boosters or the panels is not blocked by the missing
// one.
bool GameManager::hintsBlocked() const {
    const ZoomAndPan* zoom = ZoomAndPan::instance.get();
    const HudPanels* panels = HudPanels::current();
    return (zoom && zoom->moving) || boosterActive() || (panels && panels->settingsShown());
}

bool GameManager::boosterActive() {
    const HudBoosters* boosters = HudBoosters::current();
    return boosters && boosters->anyActive();
}

bool GameManager::animatedTutorialShown() {
    const ZoomAndPan* zoom = ZoomAndPan::instance.get();
    return zoom && zoom->animatedTutorialShown();
}

// The third stage is tested before the second on purpose. The first find sets isSecondObjectFound
// further down, and in the opposite order that same find would close the third stage as well. As
// it stands the first find closes the second stage and starts the third, and the next find closes
// the third. The result is true if the closed stage had fired its hint.
bool GameManager::hintStageAnsweredByFind() {
    bool hinted = false;
    if (!isThirdObjectFound && isSecondObjectFound) {
        isThirdObjectFound = true;
        hinted = ThirdObjAutoHint;
        isThirdObjectTimerActive = false;
        hideHintTimer();
    }
    const bool firstFindAfterTutorial = !engine::Prefs::hasKey(keys::ObjectFindOnBoard);
    if (firstFindAfterTutorial && !isSecondObjectFound) {
        isSecondObjectFound = true;
        hinted = hinted || SecondObjAutoHint;
        isSecondObjectTimerActive = false;
        isThirdObjectTimerActive = true;
        hideHintTimer();
    }
    if (firstFindAfterTutorial) {
        engine::Prefs::setInt(keys::ObjectFindOnBoard, 1);
        engine::Prefs::save();
    }
    return hinted;
}

void GameManager::hideHintTimer() {
    if (FindObjTimer)
        FindObjTimer->setActive(false);
    else
        engine::Log::error("FindObjTimer is missing!");
}

void GameManager::closeHintStagesAfterMagnifier() {
    GameManager* manager = instance.get();
    if (!engine::Prefs::hasKey(keys::ObjectFindOnBoard)) {
        if (manager && !manager->isSecondObjectFound) {
            manager->isSecondObjectFound = true;
            manager->isSecondObjectTimerActive = false;
            manager->isThirdObjectTimerActive = true;
            if (manager->FindObjTimer) manager->FindObjTimer->setActive(false);
        }
        engine::Prefs::setInt(keys::ObjectFindOnBoard, 1);
        engine::Prefs::save();
    }
    // Unlike a find, the magnifier closes the third stage only if that stage's own timer has
    // fired. A stop that has just closed the second stage therefore leaves the third one's timer
    // running.
    if (manager && !manager->isThirdObjectFound && manager->isSecondObjectFound &&
        manager->isThird) {
        manager->isThirdObjectFound = true;
        manager->isThirdObjectTimerActive = false;
        if (manager->FindObjTimer) manager->FindObjTimer->setActive(false);
    }
}

// The camera controller's magnifier flight picks an unfound object, flies there and marks it with
// the hint's own glow; the panel stays until a find hides it.
void GameManager::showHint() {
    if (FindObjTimer) FindObjTimer->setActive(true);
    ZoomAndPan* zoom = engine::findObjectOfType<ZoomAndPan>();
    if (!zoom) return;
    zoom->markMagnifierActive();
    zoom->ManifiedForHint();
}

// With reduced motion the cards are simply there.
void GameManager::playIntro(int slot) {
    if (accessibility::reducedMotion()) return;
    const auto index = static_cast<size_t>(slot);
    // Clips and tray slots are paired by index, so a short list or an empty slot just leaves that
    // card without an intro.
    if (!CrossPosition::instance || index >= introAnimations.size()) return;
    const auto& slots = CrossPosition::instance->collectionAreaItems;
    if (index >= slots.size() || !slots[index]) return;
    auto* player = slots[index]->gameObject().getComponentInChildren<engine::Animator>();
    if (!player) return;
    player->play(introAnimations[index]);
}

// Called from update, so a switched setting is heard within a frame. The loop leaves out the music
// player, whose 0.5 would otherwise be overwritten by the effects' 0 or 1.
void GameManager::applyVolumes() {
    using engine::Prefs;
    if (musicSource)
        musicSource->volume =
            Prefs::getInt(keys::Music, keys::defaults::setting) == 1 ? kMusicVolume : 0;
    const float effects = Prefs::getInt(keys::Sound, keys::defaults::setting) == 1 ? 1 : 0;
    if (soundSource) soundSource->volume = effects;
    // The magnet's, the lens's and the scene's own effect players follow the same setting.
    for (auto* source : engine::findObjectsOfType<engine::AudioSource>())
        if (source != musicSource.get()) source->volume = effects;
}

}  // namespace game
