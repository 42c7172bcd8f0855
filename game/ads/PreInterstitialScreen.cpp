/*
 * Passes the scene's announcement panel to the ad controller at start; with no controller alive,
 * the panel is not handed over.
 */
#include "game/ads/PreInterstitialScreen.h"

#include "engine/scene/fields.h"
#include "game/ads/ApplovinController.h"

namespace game {

void PreInterstitialScreen::reflect(engine::Fields& f) {
    f.field("screen", screen);
}

void PreInterstitialScreen::start() {
    if (ApplovinController* controller = ApplovinController::instance.get())
        controller->setPreInterstitialScreen(screen);
}

}  // namespace game
