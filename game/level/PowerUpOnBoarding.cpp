/*
 * Switches the booster overlays on and off and keeps isPowerUpOnBoarding set while one is up. The
 * magnet's and the compass's show methods queue their own hide through invoke, which names the
 * method by the string registered in reflect, so a rename must change both. The magnifier's
 * overlay has no timer and stays until HideMagnifierOnBoard is called. While the magnet's overlay
 * is up, update places it over popupMagnet again each frame.
 */
#include "game/level/PowerUpOnBoarding.h"

#include "engine/prefs/prefs.h"
#include "engine/ui/rect_transform.h"
#include "game/core/Keys.h"
#include "game/core/ScreenSpace.h"
#include "game/core/Shown.h"

namespace game {

PowerUpOnBoarding* PowerUpOnBoarding::active() {
    PowerUpOnBoarding* controller = instance.get();
    // The singleton can exist with its object switched off, as start does once the keys are all
    // there, so callers get nullptr in that case too.
    return controller && controller->gameObject().activeInHierarchy() ? controller : nullptr;
}

void PowerUpOnBoarding::reflect(engine::Fields& f) {
    f.field("PowerUpOnBoard1", PowerUpOnBoard1)
        .field("PowerUpOnBoard2", PowerUpOnBoard2)
        .field("PowerUpOnBoard3", PowerUpOnBoard3)
        .field("popupMagnet", popupMagnet)
        .method("MagnetOnBoarding", &PowerUpOnBoarding::MagnetOnBoarding)
        .method("CompassOnBoarding", &PowerUpOnBoarding::CompassOnBoarding)
        .method("MagnifierOnBoarding", &PowerUpOnBoarding::MagnifierOnBoarding)
        .method("HideMagnetOnBoard", &PowerUpOnBoarding::HideMagnetOnBoard)
        .method("HideCompassOnBoard", &PowerUpOnBoarding::HideCompassOnBoard);
}

void PowerUpOnBoarding::start() {
    using engine::Prefs;
    // The presence of the keys counts, not their values, and one missing key keeps the object on
    // for the kind still to be shown.
    if (Prefs::hasKey(keys::CompassOnBoard) && Prefs::hasKey(keys::MagnetOnBoard) &&
        Prefs::hasKey(keys::MagnifierOnBoard))
        gameObject().setActive(false);
}

// On the HUD's canvas the overlay stands over the world point; elsewhere it is moved there. A
// hidden one is left alone: the press that shows it comes before this frame's update.
void PowerUpOnBoarding::update() {
    if (!PowerUpOnBoard3 || !PowerUpOnBoard3->activeSelf() || !popupMagnet) return;
    // With the magnet at y 1 the card goes to y 3.85.
    const engine::Vec3 above = popupMagnet->position() + engine::Vec3{0, kMagnetCardBottomAbove, 0};
    auto* rect = PowerUpOnBoard3->getComponent<engine::RectTransform>();
    // An overlay without a RectTransform also takes the plain world position.
    if (!rect || !placeOverWorldPoint(*rect, above.xy())) PowerUpOnBoard3->setPosition(above);
}

void PowerUpOnBoarding::MagnetOnBoarding() {
    setShown(PowerUpOnBoard3, true);
    invoke("HideMagnetOnBoard", kShownSeconds);
    isPowerUpOnBoarding = true;
}

void PowerUpOnBoarding::HideMagnetOnBoard() {
    setShown(PowerUpOnBoard3, false);
    isPowerUpOnBoarding = false;
}

void PowerUpOnBoarding::CompassOnBoarding() {
    setShown(PowerUpOnBoard2, true);
    invoke("HideCompassOnBoard", kShownSeconds);
    isPowerUpOnBoarding = true;
}

void PowerUpOnBoarding::HideCompassOnBoard() {
    setShown(PowerUpOnBoard2, false);
    isPowerUpOnBoarding = false;
}

void PowerUpOnBoarding::MagnifierOnBoarding() {
    isMagnifierOnBoardActive = true;
    setShown(PowerUpOnBoard1, true);
    isPowerUpOnBoarding = true;
}

void PowerUpOnBoarding::HideMagnifierOnBoard() {
    setShown(PowerUpOnBoard1, false);
    isPowerUpOnBoarding = false;
}

}  // namespace game
