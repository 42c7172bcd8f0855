/*
 * Decides each frame whether the pointer belongs to an ad, from what covers the scene now and
 * whether the current press began while it was covered.
 */
#include "game/ads/FullScreenAdGuard.h"

#include "engine/input/input.h"
#include "engine/services/ads.h"
#include "game/ads/ApplovinController.h"

namespace game {

bool fullScreenAdCoversScene() {
    if (engine::ads().fullScreenShowing()) return true;
    const ApplovinController* controller = ApplovinController::instance.get();
    return controller && controller->preInterstitialScreen &&
           controller->preInterstitialScreen->activeInHierarchy();
}

bool FullScreenAdGuard::holdsPointer() {
    using engine::Input;
    const bool covered = fullScreenAdCoversScene();
    if (Input::getMouseButtonDown(0)) pressBegunUnderAd_ = covered;
    const bool held = covered || pressBegunUnderAd_;
    // Cleared only after held is computed, so the release frame is still withheld.
    if (Input::getMouseButtonUp(0)) pressBegunUnderAd_ = false;
    return held;
}

}  // namespace game
