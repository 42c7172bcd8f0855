/*
 * Turns a press of the back key into one step back. Back first tries to close the topmost open
 * panel, and only when none was open does it consider the go-home question. Showing the question
 * stops camera movement, and both answers go through GoHomeCancel, which hides it and allows
 * movement again.
 */
#include "game/home/BackKey.h"

#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/services/ads.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/home/LockedLevelPopup.h"
#include "game/home/RateUsPanel.h"
#include "game/home/Settings.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudPanels.h"

namespace game {

namespace {

// An object under an inactive parent counts as hidden, even when its own flag is on.
bool backKeyObjectShown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

void BackKey::reflect(engine::Fields& f) {
    f.field("goHomeDialog", goHomeDialog)
        .method("Back", &BackKey::Back)
        .method("GoHomeConfirm", &BackKey::GoHomeConfirm)
        .method("GoHomeCancel", &BackKey::GoHomeCancel);
}

void BackKey::update() {
    if (engine::Input::getKeyDown("escape") || engine::Input::getKeyDown("ac back")) Back();
}

void BackKey::Back() {
    if (engine::ads().fullScreenShowing(nullptr)) return;
    // One press closes at most one panel, so the question cannot appear in the same press that
    // closed something.
    if (closeTopPanel()) return;
    if (!mayAskToGoHome()) return;
    setShown(goHomeDialog, true);
    // Like the other panels, the question holds the camera (and a due interstitial).
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(false);
}

// The panels in the order they lie over each other, the topmost first.
bool BackKey::closeTopPanel() {
    // Finding the rating panel is enough to count it as open, while the settings panel must also
    // report that it is open.
    if (auto* rating = engine::findObjectOfType<RateUsPanel>()) {
        rating->ClosePanel();
        return true;
    }
    if (auto* settings = engine::findObjectOfType<Settings>(); settings && settings->isOpen()) {
        settings->CloseSettings();
        return true;
    }
    // A second press while the question is up therefore means no, and does not leave the level.
    if (backKeyObjectShown(goHomeDialog)) {
        GoHomeCancel();
        return true;
    }
    if (HudPanels* hud = HudPanels::current(); hud && hud->offerShown()) {
        hud->CloseAdPannelClicked();
        return true;
    }
    if (auto* popup = engine::findObjectOfType<LockedLevelPopup>()) {
        popup->DisablePopup();
        return true;
    }
    return false;
}

// Not over the level's end, and not before the tutorial is done, when going home does nothing.
bool BackKey::mayAskToGoHome() const {
    const HudPanels* hud = HudPanels::current();
    // Without a HUD or a dialog set there is no question, and the key does nothing more.
    return hud && goHomeDialog && !hud->completionShown() &&
           engine::Prefs::hasKey(keys::StandardModeOnBoarding);
}

void BackKey::GoHomeConfirm() {
    // The question is closed before leaving, so the camera is released even if there is no HUD to
    // go home through.
    GoHomeCancel();
    if (HudPanels* hud = HudPanels::current()) hud->backtohome();
}

void BackKey::GoHomeCancel() {
    setShown(goHomeDialog, false);
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(true);
}

}  // namespace game
