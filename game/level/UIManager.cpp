/*
 * Ties the level HUD to the engine: it publishes the members that scene data refers to by name,
 * and passes the start, frame and destroy calls on to the HUD's parts. The parts hold a reference
 * to this object and share its public fields, so the order of the calls here decides which part
 * sees fresh values. Booster counts are read at start and again at the head of each frame, before
 * the progress and the activate button are handled.
 */
#include "game/level/UIManager.h"

#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/level/Item.h"
#include "game/level/Magnet.h"
#include "game/level/ZoomAndPan.h"

namespace game {

// The strings are the names that scene data looks up, so renaming a member must leave its string
// as it is. State that lives only during a visit, such as the booster counts and the spawned
// magnet, is not listed.
void UIManager::reflect(engine::Fields& f) {
    f.field("magnet", magnet)
        .field("magnetAdDialog", magnetAdDialog)
        .field("magnetsCountText", magnetsCountText)
        .field("compassUI", compassUI)
        .field("compassAdDialog", compassAdDialog)
        .field("compassCountText", compassCountText)
        .field("magnifierAdDialog", magnifierAdDialog)
        .field("magnifierCountText", magnifierCountText)
        .field("adPannel", adPannel)
        .field("maxCountProgressBar", maxCountProgressBar)
        .field("progressBarText", progressBarText)
        .field("progressBarImage", progressBarImage)
        .field("items", items)
        .field("expandableButton", expandableButton)
        .field("closeButton", closeButton)
        .field("activateButton", activateButton)
        .field("scrollablePannelAnim", scrollablePannelAnim)
        .field("settingsPanel", settingsPanel)
        .field("endScreen", endScreen)
        .field("magnetBtn", magnetBtn)
        .field("compassBtn", compassBtn)
        .field("magnifierBtn", magnifierBtn)
        .field("forceMagnifierOverlay", forceMagnifierOverlay)
        .field("magnetSFX", magnetSFX)
        .field("compassSFX", compassSFX)
        .field("magnifierSFX", magnifierSFX)
        .method("TrayMoveable", &UIManager::TrayMoveable)
        .method("OpenScrollPannel", &UIManager::OpenScrollPannel)
        .method("CloseScrollPannel", &UIManager::CloseScrollPannel)
        .method("CloseAdPannelClicked", &UIManager::CloseAdPannelClicked)
        .method("MagnetSpawning", &UIManager::MagnetSpawning)
        .method("CompassSpawning", &UIManager::CompassSpawning)
        .method("MagnifierSpawning", &UIManager::MagnifierSpawning)
        .method("MagnetRewarded", &UIManager::MagnetRewarded)
        .method("CompassRewarded", &UIManager::CompassRewarded)
        .method("MagnifierRewarded", &UIManager::MagnifierRewarded)
        .method("MagnetIncreaseCount", &UIManager::MagnetIncreaseCount)
        .method("CompassIncreaseCount", &UIManager::CompassIncreaseCount)
        .method("MagnifierIncreaseCount", &UIManager::MagnifierIncreaseCount)
        .method("ActivateMagnet", &UIManager::ActivateMagnet)
        .method("backtohome", &UIManager::backtohome)
        .method("NextLevel", &UIManager::NextLevel)
        .method("Claim2x", &UIManager::Claim2x);
}

void UIManager::start() {
    accessibility::applyTextScale();  // here too: the level's settings panel starts hidden
    cloud_.start();
    // Without the key the tally stays empty. Booster uses are added to this map and the whole map
    // is written back under the same key, so it has to be loaded before the first use or the
    // stored totals would be lost.
    if (engine::Prefs::hasKey(keys::TOTAL_BOOSTERS))
        totalBoosterDict =
            parseTally(engine::Prefs::getString(keys::TOTAL_BOOSTERS, ""), keys::TOTAL_BOOSTERS);
    // The ad controller is optional: without one the level starts with no banner.
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->LoadBanner();
    progress_.start();
    boosters_.SetEnergyData();
}

void UIManager::update() {
    boosters_.SetEnergyData();
    progress_.update();
    // Repeated each frame because the button is placed relative to a magnet in the world, while
    // the camera can pan and zoom under the HUD.
    boosters_.placeActivateButton();
    cloud_.loadDownloadedCompletionPanel();
}

// The level's counters as the player leaves it.
void UIManager::onDestroy() {
    // The counters are stopped before the logger refreshes the user properties. With no logger in
    // the scene that refresh is skipped.
    progress_.stop();
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->UpdateUserProperties();
}

void UIManager::TrayMoveable(bool result) {
    // With no camera controller the call does nothing, and the value is not kept for one that
    // appears later.
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(result);
}

}  // namespace game
