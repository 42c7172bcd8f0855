// UIManager's booster operations: the counts on the three buttons, spending and earning them,
// the offers, the first-use keys and the use tallies.
#include <climits>

#include "engine/audio/audio_source.h"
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
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/core/Toast.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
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

// Stored counts may be anything; a sum stops at the largest int instead of wrapping.
int addCapped(int count, int more) {
    if (more > 0 && count > INT_MAX - more) return INT_MAX;
    return count + more;
}

int storedCount(BoosterKind kind, int fallback) {
    if (!SaveSystem::instance) return fallback;
    return SaveSystem::instance->GetEnergyCount(std::string(boosterName(kind)));
}

void countOneMore(Tally& tally, const std::string& id) {
    int& uses = tally[id];
    uses = addCapped(uses, 1);
}

// The world point under the middle pixel of the screen, z = 0.
engine::Vec3 screenCentreInWorld() {
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width() / 2),
                              static_cast<float>(engine::Screen::height() / 2)};
    const engine::Camera* camera = engine::Camera::main();
    return {camera ? camera->screenToWorldPoint(centre) : centre, 0};
}

}  // namespace

UIManager::BoosterSlot UIManager::slot(BoosterKind kind) {
    using Slot = BoosterSlot;
    switch (kind) {
        case BoosterKind::Compass:
            return Slot{.kind = kind,
                        .count = compassCount,
                        .label = compassCountText,
                        .offer = compassAdDialog,
                        .active = isCompassActive,
                        .used = isCompassUsed,
                        .sound = compassSFX};
        case BoosterKind::Magnifier:
            return Slot{.kind = kind,
                        .count = magnifierCount,
                        .label = magnifierCountText,
                        .offer = magnifierAdDialog,
                        .active = isMagnifierActive,
                        .used = isMagnifierUsed,
                        .sound = magnifierSFX};
        case BoosterKind::Magnet:
        case BoosterKind::None:
            break;
    }
    return Slot{.kind = BoosterKind::Magnet,
                .count = magnetsCount,
                .label = magnetsCountText,
                .offer = magnetAdDialog,
                .active = isMagnetActive,
                .used = isMagnetUsed,
                .sound = magnetSFX};
}

// Boosters granted and still flying to their button are in the count, not yet on the label.
void UIManager::SetEnergyData() {
    magnetsCount = storedCount(BoosterKind::Magnet, magnetsCount);
    showCount(magnetsCountText, shownCount(slot(BoosterKind::Magnet)));
    compassCount = storedCount(BoosterKind::Compass, compassCount);
    showCount(compassCountText, shownCount(slot(BoosterKind::Compass)));
    magnifierCount = storedCount(BoosterKind::Magnifier, magnifierCount);
    for (const auto* button : {&magnetBtn, &compassBtn, &magnifierBtn}) setShown(*button, true);
    showCount(magnifierCountText, shownCount(slot(BoosterKind::Magnifier)));
}

int UIManager::shownCount(const BoosterSlot& booster) const {
    return booster.count - RewardFlight::unlanded(booster.kind);
}

// One booster at a time, and none before the first level's tutorial is done, which a toast says.
bool UIManager::boostersLocked() const {
    if (!Prefs::hasKey(keys::StandardModeOnBoarding)) {
        Toast::say(kTutorialFirstText);
        return true;
    }
    return isMagnifierActive || isMagnetActive || isCompassActive;
}

bool UIManager::openOfferWhenEmpty(const BoosterSlot& booster) {
    if (booster.count > 0) return false;
    setShown(adPannel, true);
    setShown(booster.offer, true);
    return true;
}

void UIManager::spend(const BoosterSlot& booster) {
    booster.active = true;
    booster.used = true;
    --booster.count;  // above 0 here
    showCount(booster.label, booster.count);
    if (SaveSystem::instance)
        SaveSystem::instance->SetEnergyCount(std::string(boosterName(booster.kind)), booster.count);
}

// Stored at once, so that nothing granted is lost; the label takes it when its flight lands.
void UIManager::earn(const BoosterSlot& booster, int count) {
    const int before = booster.count;
    booster.count = addCapped(booster.count, count == 0 ? 1 : count);
    if (SaveSystem::instance)
        SaveSystem::instance->SetEnergyCount(std::string(boosterName(booster.kind)), booster.count);
    RewardFlight::send(booster.kind, booster.count - before, rewardOrigin(booster));
    if (booster.label) booster.label->text = std::to_string(shownCount(booster));
    setShown(adPannel, false);
    setShown(booster.offer, false);
}

// Where a reward comes from on screen: the open offer's picture, else the completion panel's
// reward button while it shows, else the middle of the screen (where the ad was).
engine::Vec2 UIManager::rewardOrigin(const BoosterSlot& booster) const {
    const engine::GameObject* source = nullptr;
    if (booster.offer && booster.offer->activeInHierarchy()) {
        source = booster.offer->findChild("Icon");
        if (!source) source = booster.offer.get();
    } else if (const engine::GameObject* button = winRewardButton();
               button && button->activeInHierarchy()) {
        source = button;
    }
    const auto* rect = source ? source->getComponent<engine::RectTransform>() : nullptr;
    if (rect) return rect->screenRect().center();
    return {static_cast<float>(engine::Screen::width()) / 2,
            static_cast<float>(engine::Screen::height()) / 2};
}

// Written after the kind's tutorial was shown, it keeps the tutorial from showing again.
void UIManager::markFirstUse(std::string_view firstUseKey) {
    Prefs::setInt(firstUseKey, 1);
    Prefs::save();
}

void UIManager::tallyUse(BoosterKind kind) {
    const std::string id = std::to_string(boosterId(kind));
    const int level = Prefs::getInt(keys::CURRENT_MAP_ID, 0);
    if (level >= kFirstTalliedLevel && level <= kLastTalliedLevel) {
        const std::string key = keys::mapBoosters(level);
        Tally levelTally = parseTally(Prefs::getString(key, ""), key);
        countOneMore(levelTally, id);
        Prefs::setString(key, tallyText(levelTally));
    }
    countOneMore(totalBoosterDict, id);
    Prefs::setString(keys::TOTAL_BOOSTERS, tallyText(totalBoosterDict));
    Prefs::save();
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->UpdateUserProperties();
}

void UIManager::MagnetSpawning() {
    if (boostersLocked()) return;
    const BoosterSlot booster = slot(BoosterKind::Magnet);
    if (openOfferWhenEmpty(booster)) return;
    if (magnetScript) return;  // the last magnet is still on the scene
    if (!magnet) {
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

void UIManager::spawnMagnet() {
    magnetScript = Magnet::spawn(*magnet, screenCentreInWorld());
    if (!magnetScript) {
        engine::Log::errorOnce("The spawned magnet has no Magnet component.");
        return;
    }
    magnetScript->magnetPos = magnetScript->gameObject().position();
    placeActivateButton();
    ActivateMagnet();
}

void UIManager::CompassSpawning() {
    if (boostersLocked() || (compassUI && compassUI->activeSelf())) return;
    const BoosterSlot booster = slot(BoosterKind::Compass);
    if (openOfferWhenEmpty(booster)) return;
    spend(booster);
    if (!Prefs::hasKey(keys::CompassOnBoard)) {
        if (PowerUpOnBoarding* tutorial = PowerUpOnBoarding::active())
            tutorial->CompassOnBoarding();
        markFirstUse(keys::CompassOnBoard);
    }
    setShown(compassUI, true);
    tallyUse(BoosterKind::Compass);
}

// A magnifier with nothing left to find within reach is neither spent nor started, so the
// buttons stay free.
void UIManager::MagnifierSpawning() {
    if (boostersLocked()) return;
    const BoosterSlot booster = slot(BoosterKind::Magnifier);
    if (openOfferWhenEmpty(booster)) return;
    if (!magnifierTargetInReach()) return;
    if (!Prefs::hasKey(keys::ForceMagnifier)) forceFirstMagnifier();
    spend(booster);
    if (ZoomAndPan::instance) ZoomAndPan::instance->isMagnifierActive = true;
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

bool UIManager::magnifierTargetInReach() const {
    return ZoomAndPan::instance && ZoomAndPan::instance->nearestUnfound();
}

// The first magnifier ever also lifts the overlay that held every other tap until now.
void UIManager::forceFirstMagnifier() {
    Prefs::setInt(keys::ForceMagnifier, 1);  // saved with the tally
    for (const auto* button : {&magnetBtn, &compassBtn, &magnifierBtn}) setShown(*button, true);
    if (ZoomAndPan::instance) ZoomAndPan::instance->touchEnabled = true;
    if (CrossPosition::instance) CrossPosition::instance->canCollect = true;
    setShown(forceMagnifierOverlay, false);
}

// The camera's flight to the object and the lens belong to the camera controller.
void UIManager::flyMagnifier(bool firstUse) {
    ZoomAndPan* camera = ZoomAndPan::instance.get();
    if (!camera) return;
    if (firstUse)
        camera->Manified1();
    else
        camera->Manified();
}

// The offer stays open until the ad's reward closes it; without an ad nothing changes.
void UIManager::MagnetRewarded(int) {
    askForRewardedAd("Magnet");
}

void UIManager::CompassRewarded(int) {
    askForRewardedAd("Compass");
}

void UIManager::MagnifierRewarded(int) {
    askForRewardedAd("Magnifier");
}

// Three of each, granted by the ad's reward once it has been watched (WinRewardWatched), once
// per completion.
void UIManager::Claim2x() {
    if (!winRewardOffered_) return;
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->WinRewardCollectedEvent("WinReward2x");
    askForRewardedAd("WinReward2x");
}

void UIManager::askForRewardedAd(const std::string& kind) {
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->ShowRewardedAd(kind);
}

void UIManager::MagnetRewardedWithoutAds(int count) {
    earn(slot(BoosterKind::Magnet), count);
}

void UIManager::CompassRewardedWithoutAds(int count) {
    earn(slot(BoosterKind::Compass), count);
}

void UIManager::MagnifierRewardedWithoutAds(int count) {
    earn(slot(BoosterKind::Magnifier), count);
}

void UIManager::MagnetIncreaseCount() {
    magnetsCount = addCapped(magnetsCount, 1);
    showCount(magnetsCountText, magnetsCount);
}

void UIManager::CompassIncreaseCount() {
    compassCount = addCapped(compassCount, 1);
    showCount(compassCountText, compassCount);
}

void UIManager::MagnifierIncreaseCount() {
    magnifierCount = addCapped(magnifierCount, 1);
    showCount(magnifierCountText, magnifierCount);
}

}  // namespace game
