#include "game/level/hud/HudBoosters.h"

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/core/ScreenSpace.h"
#include "game/core/Shown.h"
#include "game/core/Toast.h"
#include "game/level/CrossPosition.h"
#include "game/level/Magnet.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/RewardFlight.h"
#include "game/level/SaveSystem.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"

namespace game {

namespace {

using engine::Prefs;

// Levels whose uses are also tallied under their own key.
constexpr int kFirstTalliedLevel = 1, kLastTalliedLevel = 8;

void showCount(const engine::Ref<engine::Text>& label, int count) {
    if (label) label->text = count <= 0 ? "+" : std::to_string(count);
}

int storedCount(BoosterKind kind, int fallback) {
    if (!SaveSystem::instance) return fallback;
    return SaveSystem::instance->GetEnergyCount(std::string(boosterName(kind)));
}

void countOneMore(Tally& tally, const std::string& id) {
    int& uses = tally[id];
    uses = addClamped(uses, 1);
}

// The world point under the middle pixel of the screen, z = 0.
engine::Vec3 screenCentreInWorld() {
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width() / 2),
                              static_cast<float>(engine::Screen::height() / 2)};
    const engine::Camera* camera = engine::Camera::main();
    return {camera ? camera->screenToWorldPoint(centre) : centre, 0};
}

}  // namespace

// Each kind's state on the HUD, in the order count, label, offer, active, used.
HudBoosters::BoosterSlot HudBoosters::slot(BoosterKind kind) const {
    UIManager& h = hud_;
    switch (kind) {
        case BoosterKind::Compass:
            return {kind,
                    h.compassCount,
                    h.compassCountText,
                    h.compassAdDialog,
                    h.isCompassActive,
                    h.isCompassUsed};
        case BoosterKind::Magnifier:
            return {kind,
                    h.magnifierCount,
                    h.magnifierCountText,
                    h.magnifierAdDialog,
                    h.isMagnifierActive,
                    h.isMagnifierUsed};
        case BoosterKind::Magnet:
        case BoosterKind::None:
            break;
    }
    return {BoosterKind::Magnet, h.magnetsCount,   h.magnetsCountText,
            h.magnetAdDialog,    h.isMagnetActive, h.isMagnetUsed};
}

// Boosters granted and still flying to their button are in the count, not yet on the label.
void HudBoosters::SetEnergyData() {
    hud_.magnetsCount = storedCount(BoosterKind::Magnet, hud_.magnetsCount);
    showCount(hud_.magnetsCountText, shownCount(slot(BoosterKind::Magnet)));
    hud_.compassCount = storedCount(BoosterKind::Compass, hud_.compassCount);
    showCount(hud_.compassCountText, shownCount(slot(BoosterKind::Compass)));
    hud_.magnifierCount = storedCount(BoosterKind::Magnifier, hud_.magnifierCount);
    for (const auto* button : {&hud_.magnetBtn, &hud_.compassBtn, &hud_.magnifierBtn})
        setShown(*button, true);
    showCount(hud_.magnifierCountText, shownCount(slot(BoosterKind::Magnifier)));
}

int HudBoosters::shownCount(const BoosterSlot& booster) {
    return booster.count - RewardFlight::unlanded(booster.kind);
}

// One booster at a time, and none before the first level's tutorial is done, which a toast says.
bool HudBoosters::boostersLocked() const {
    if (!Prefs::hasKey(keys::StandardModeOnBoarding)) {
        Toast::say(UIManager::kTutorialFirstText);
        return true;
    }
    return anyActive();
}

bool HudBoosters::openOfferWhenEmpty(const BoosterSlot& booster) {
    if (booster.count > 0) return false;
    setShown(hud_.adPannel, true);
    setShown(booster.offer, true);
    return true;
}

void HudBoosters::spend(const BoosterSlot& booster) {
    booster.active = true;
    booster.used = true;
    --booster.count;  // above 0 here
    showCount(booster.label, booster.count);
    if (SaveSystem::instance)
        SaveSystem::instance->SetEnergyCount(std::string(boosterName(booster.kind)), booster.count);
}

// Where a reward comes from on screen: the open offer's picture, else the completion panel's
// reward button while it shows, else the middle of the screen (where the ad was).
engine::Vec2 HudBoosters::rewardOrigin(const BoosterSlot& booster) const {
    const engine::GameObject* source = nullptr;
    if (booster.offer && booster.offer->activeInHierarchy()) {
        source = booster.offer->findChild("Icon");
        if (!source) source = booster.offer.get();
    } else if (const engine::GameObject* button = hud_.panels().winRewardButton();
               button && button->activeInHierarchy()) {
        source = button;
    }
    const auto* rect = source ? source->getComponent<engine::RectTransform>() : nullptr;
    if (rect) return rect->screenRect().center();
    return {static_cast<float>(engine::Screen::width()) / 2,
            static_cast<float>(engine::Screen::height()) / 2};
}

// Written after the kind's tutorial was shown, it keeps the tutorial from showing again.
void HudBoosters::markFirstUse(std::string_view firstUseKey) {
    Prefs::setInt(firstUseKey, 1);
    Prefs::save();
}

void HudBoosters::tallyUse(BoosterKind kind) {
    const std::string id = std::to_string(boosterId(kind));
    const int level = Prefs::getInt(keys::CURRENT_MAP_ID, 0);
    if (level >= kFirstTalliedLevel && level <= kLastTalliedLevel) {
        const std::string key = keys::mapBoosters(level);
        Tally levelTally = parseTally(Prefs::getString(key, ""), key);
        countOneMore(levelTally, id);
        Prefs::setString(key, tallyText(levelTally));
    }
    countOneMore(hud_.totalBoosterDict, id);
    Prefs::setString(keys::TOTAL_BOOSTERS, tallyText(hud_.totalBoosterDict));
    Prefs::save();
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->UpdateUserProperties();
}

void HudBoosters::MagnetSpawning() {
    if (boostersLocked()) return;
    const BoosterSlot booster = slot(BoosterKind::Magnet);
    if (openOfferWhenEmpty(booster)) return;
    if (hud_.magnetScript) return;  // the last magnet is still on the scene
    if (!hud_.magnet) {
        // Spent, it would hold every booster with nothing on the scene to end it.
        engine::Log::errorOnce("The HUD has no magnet template; the magnet is not used.");
        return;
    }
    spend(booster);
    spawnMagnet();
    if (!Prefs::hasKey(keys::MagnetOnBoard)) {
        if (PowerUpOnBoarding* tutorial = PowerUpOnBoarding::active()) tutorial->MagnetOnBoarding();
        markFirstUse(keys::MagnetOnBoard);
    }
    tallyUse(BoosterKind::Magnet);
}

void HudBoosters::spawnMagnet() {
    hud_.magnetScript = Magnet::spawn(*hud_.magnet, screenCentreInWorld());
    if (!hud_.magnetScript) {
        engine::Log::errorOnce("The spawned magnet has no Magnet component.");
        return;
    }
    placeActivateButton();
    ActivateMagnet();
}

void HudBoosters::CompassSpawning() {
    if (boostersLocked() || (hud_.compassUI && hud_.compassUI->activeSelf())) return;
    const BoosterSlot booster = slot(BoosterKind::Compass);
    if (openOfferWhenEmpty(booster)) return;
    spend(booster);
    if (!Prefs::hasKey(keys::CompassOnBoard)) {
        if (PowerUpOnBoarding* tutorial = PowerUpOnBoarding::active())
            tutorial->CompassOnBoarding();
        markFirstUse(keys::CompassOnBoard);
    }
    setShown(hud_.compassUI, true);
    tallyUse(BoosterKind::Compass);
}

// A magnifier with nothing left to find within reach is neither spent nor started, so the
// buttons stay free.
void HudBoosters::MagnifierSpawning() {
    if (boostersLocked()) return;
    const BoosterSlot booster = slot(BoosterKind::Magnifier);
    if (openOfferWhenEmpty(booster)) return;
    if (!magnifierTargetInReach()) return;
    if (!Prefs::hasKey(keys::ForceMagnifier)) forceFirstMagnifier();
    spend(booster);
    if (ZoomAndPan::instance) ZoomAndPan::instance->markMagnifierActive();
    if (Prefs::hasKey(keys::MagnifierOnBoard)) {
        flyMagnifier(false);
    } else {
        if (PowerUpOnBoarding* tutorial = PowerUpOnBoarding::active())
            tutorial->MagnifierOnBoarding();
        flyMagnifier(true);
        markFirstUse(keys::MagnifierOnBoard);
    }
    tallyUse(BoosterKind::Magnifier);
}

bool HudBoosters::magnifierTargetInReach() {
    return ZoomAndPan::instance && ZoomAndPan::instance->nearestUnfound();
}

// The first magnifier ever also lifts the overlay that held every other tap until now.
void HudBoosters::forceFirstMagnifier() {
    Prefs::setInt(keys::ForceMagnifier, 1);  // saved with the tally
    for (const auto* button : {&hud_.magnetBtn, &hud_.compassBtn, &hud_.magnifierBtn})
        setShown(*button, true);
    if (ZoomAndPan::instance) ZoomAndPan::instance->enableTouch(true);
    if (CrossPosition::instance) CrossPosition::instance->allowCollecting();
    setShown(hud_.forceMagnifierOverlay, false);
}

// The camera's flight to the object and the lens belong to the camera controller.
void HudBoosters::flyMagnifier(bool firstUse) {
    ZoomAndPan* camera = ZoomAndPan::instance.get();
    if (!camera) return;
    if (firstUse)
        camera->Manified1();
    else
        camera->Manified();
}

void HudBoosters::askForRewardedAd(const std::string& kind) {
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->ShowRewardedAd(kind);
}

// Stored at once, so that nothing granted is lost; the label takes it when its flight lands.
void HudBoosters::earn(BoosterKind kind, int count) {
    const BoosterSlot booster = slot(kind);
    const int before = booster.count;
    booster.count = addClamped(booster.count, count == 0 ? 1 : count);
    if (SaveSystem::instance)
        SaveSystem::instance->SetEnergyCount(std::string(boosterName(booster.kind)), booster.count);
    RewardFlight::send(booster.kind, booster.count - before, rewardOrigin(booster));
    if (booster.label) booster.label->text = std::to_string(shownCount(booster));
    setShown(hud_.adPannel, false);
    setShown(booster.offer, false);
}

void HudBoosters::showOneMore(BoosterKind kind) {
    const BoosterSlot booster = slot(kind);
    booster.count = addClamped(booster.count, 1);
    showCount(booster.label, booster.count);
}

void HudBoosters::ActivateMagnet() {
    if (hud_.magnetScript) hud_.magnetScript->Activated();
    setShown(hud_.activateButton, false);
}

void HudBoosters::placeActivateButton() {
    if (!hud_.magnetScript || !hud_.activateButton) return;
    const engine::Vec3 at = hud_.magnetScript->magnetPos;
    const engine::Vec2 below{at.x, at.y - UIManager::kActivateButtonDrop};
    // The button is normally on the HUD's canvas, so it goes over that world point.
    auto* rect = hud_.activateButton->gameObject().getComponent<engine::RectTransform>();
    if (!rect || !placeOverWorldPoint(*rect, below))
        hud_.activateButton->gameObject().setPosition({below, 0});
}

void HudBoosters::adRewardGranted(BoosterKind kind) {
    if (kind == BoosterKind::None) return;
    adWatchedFlag(kind) = true;
    earn(kind, 1);
}

bool HudBoosters::anyActive() const {
    return hud_.isMagnifierActive || hud_.isMagnetActive || hud_.isCompassActive;
}

bool HudBoosters::active(BoosterKind kind) const {
    return kind != BoosterKind::None && slot(kind).active;
}

void HudBoosters::stopped(BoosterKind kind) {
    if (kind != BoosterKind::None) slot(kind).active = false;
}

BoosterKind HudBoosters::inUse() const {
    for (BoosterKind kind : {BoosterKind::Magnet, BoosterKind::Compass, BoosterKind::Magnifier})
        if (slot(kind).used) return kind;
    return BoosterKind::None;
}

// The compass and the magnifier share one flag, the magnet has its own.
bool& HudBoosters::adWatchedFlag(BoosterKind kind) const {
    return kind == BoosterKind::Magnet ? hud_.AdWatchedForMagnet : hud_.AdWatched;
}

bool HudBoosters::adWatched(BoosterKind kind) const {
    return kind != BoosterKind::None && adWatchedFlag(kind);
}

void HudBoosters::usageReported(BoosterKind kind) {
    if (kind == BoosterKind::None) return;
    adWatchedFlag(kind) = false;
    slot(kind).used = false;
}

bool HudBoosters::firstMagnifierAwaited() const {
    return hud_.forceMagnifierOverlay && hud_.forceMagnifierOverlay->activeInHierarchy();
}

HudBoosters* HudBoosters::current() {
    return UIManager::instance ? &UIManager::instance->boosters() : nullptr;
}

}  // namespace game
