/*
 * Runs the first-level tutorial as four step methods that hide the overlay before and show the
 * next. start enters at Step1, tutorialFindLanded leads to Step2, and a scroll seen by update, or
 * a bound control, ends it in Step4. The steps do not check their order, so callers must keep it.
 * Step4 stores the key that makes start switch the object off on later visits.
 */
#include "game/level/StandardModeOnBoarding.h"

#include "engine/input/input.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "game/analytics/EventLogger.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/level/ZoomAndPan.h"

namespace game {

namespace {

// Steps are logged from 0, so Step1 reports 0 and Step4 reports 3; a scene without a logger skips
// the event.
void logStep(int step) {
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->OnBoardingStepEvent(step);
}

}  // namespace

void StandardModeOnBoarding::reflect(engine::Fields& f) {
    f.field("StandardModeOnBoard1", StandardModeOnBoard1)
        .field("StandardModeOnBoard2", StandardModeOnBoard2)
        .field("StandardModeOnBoard3", StandardModeOnBoard3)
        .field("trayCollider", trayCollider)
        .method("Step1", &StandardModeOnBoarding::Step1)
        .method("Step2", &StandardModeOnBoarding::Step2)
        .method("Step3", &StandardModeOnBoarding::Step3)
        .method("Step4", &StandardModeOnBoarding::Step4);
}

void StandardModeOnBoarding::start() {
    // With the key present no step may run, so touch is enabled here and the return keeps Step1
    // from starting.
    if (engine::Prefs::hasKey(keys::StandardModeOnBoarding)) {
        gameObject().setActive(false);
        if (ZoomAndPan::instance) ZoomAndPan::instance->enableTouch(true);
        return;
    }
    // Makes sure the key exists without changing a stored value: a missing one becomes 0, while 2
    // stays 2.
    engine::Prefs::setInt(keys::ONBOARD_REPLAY, engine::Prefs::getInt(keys::ONBOARD_REPLAY, 0));
    Step1();
}

void StandardModeOnBoarding::update() {
    if (!isScrollable) return;
    scrollInput = engine::Input::mouseScrollDelta().y;
    if (scrollInput != 0) Step4();
}

void StandardModeOnBoarding::Step1() {
    logStep(0);
    isOnboarding = true;
    isOnBoardActivated = true;
    setShown(StandardModeOnBoard1, true);
}

void StandardModeOnBoarding::Step2() {
    logStep(1);
    isOnboarding = true;
    // From here on SaveSystem::CallOnBoard does nothing, so a late call cannot start the
    // tutorial's flight again.
    isOnBoardActivated = false;
    setShown(StandardModeOnBoard1, false);
    setShown(StandardModeOnBoard2, true);
}

void StandardModeOnBoarding::tutorialFindLanded() {
    engine::GameObject& holder = gameObject();
    // The pointer picture is found by position, so it must remain the holder's first child.
    if (holder.childCount() > 0)
        if (auto* image = holder.child(0)->getComponent<engine::Image>()) image->sprite.clear();
    Step2();
}

void StandardModeOnBoarding::Step3() {
    // Runs as a coroutine beside this step, so the overlay and the tray's collider change without
    // waiting for it to finish.
    if (ZoomAndPan::instance) startCoroutine(ZoomAndPan::instance->MagnifingOnBoardStop());
    logStep(2);
    isOnboarding = true;
    if (trayCollider) trayCollider->setEnabled(true);
    setShown(StandardModeOnBoard2, false);
    setShown(StandardModeOnBoard3, true);
    // Until this is set update ignores the wheel, so a scroll during the first two steps cannot
    // complete the tutorial.
    isScrollable = true;
}

// Both the wheel and the step-4 control end here; clearing isScrollable keeps a later wheel from
// completing the tutorial a second time.
void StandardModeOnBoarding::Step4() {
    isScrollable = false;
    logStep(3);
    isOnboarding = false;
    // The tray's own guard takes over: left on, this one would hold the scene beside the cards.
    if (trayCollider) trayCollider->setEnabled(false);
    setShown(StandardModeOnBoard3, false);
    // Saved at once, so the tutorial does not come back if the game closes right after it.
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    engine::Prefs::save();
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->OnBoardingCompletedEvent();
    // The cloud's content downloads wait for the tutorial's end.
    if (auto* cloud = FirebaseMgr::FirebaseManager::instance.get()) cloud->onboardingCompleted();
}

}  // namespace game
