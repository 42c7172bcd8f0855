/*
 * Shows, hides and swaps the level HUD's panels and pays out the doubled completion reward. Two
 * flags carry a completion onward: one says that its panel has been asked for, the other that its
 * reward is unclaimed. showCompletionPanel sets both, and showPendingCompletion uses them to bring
 * a panel that arrives later to the same state. Claim2x asks for the ad; WinRewardWatched clears
 * the claim and pays. The two ways out of the level write the store before they load the next
 * scene.
 */
#include "game/level/hud/HudPanels.h"

#include <string_view>

#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/core/Toast.h"
#include "game/level/Item.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/UIManager.h"
#include "game/level/hud/HudBoosters.h"

namespace game {

namespace {

using engine::Prefs;

constexpr int kHomeBuildIndex = 0;
constexpr std::string_view kWinRewardButton = "Claim2xButton";
constexpr std::string_view kInnerWinRewardButton = "Panel/Claim2xButton";

// An unset reference counts as not shown, and so does an active panel under an inactive parent.
bool shownInHierarchy(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

}  // namespace

HudPanels* HudPanels::current() {
    return UIManager::instance ? &UIManager::instance->panels() : nullptr;
}

// Both flags are set first and outlast the call, so a panel that takes this one's place later
// still opens with the right offer.
void HudPanels::showCompletionPanel(bool withReward) {
    completionPending_ = true;
    winRewardOffered_ = withReward;
    setShown(hud_.endScreen, true);
    showWinRewardOffer();
}

// Leaves the new panel hidden even if the old one was showing; the cloud hook follows with
// showPendingCompletion, which opens it when a completion is waiting.
void HudPanels::completionPanelReplaced(engine::GameObject& panel) {
    if (hud_.endScreen) engine::destroy(hud_.endScreen.get());
    hud_.endScreen = &panel;
    panel.setSiblingIndex(UIManager::kEndScreenChildIndex);
    panel.setActive(false);
}

void HudPanels::showPendingCompletion() {
    if (!completionPending_) return;
    setShown(hud_.endScreen, true);
    showWinRewardOffer();
}

// The panel's doubled reward shows while this completion's reward is still to be claimed. The
// downloaded panel holds the button itself, the HUD's own one in its inner panel.
void HudPanels::showWinRewardOffer() {
    if (engine::GameObject* offer = winRewardButton()) offer->setActive(winRewardOffered_);
}

// A direct child is tried first, then the one inside the inner panel, so callers need not know
// which of the two layouts is in place.
engine::GameObject* HudPanels::winRewardButton() const {
    if (!hud_.endScreen) return nullptr;
    engine::GameObject* offer = hud_.endScreen->findChild(kWinRewardButton);
    return offer ? offer : hud_.endScreen->findChild(kInnerWinRewardButton);
}

// Three of each, granted by the ad's reward once it has been watched (WinRewardWatched), once
// per completion.
void HudPanels::Claim2x() {
    if (!winRewardOffered_) return;
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->WinRewardCollectedEvent("WinReward2x");
    HudBoosters::askForRewardedAd("WinReward2x");
}

// The boosters leave from the button that asked for them, so it goes only after the grant.
void HudPanels::WinRewardWatched() {
    if (!winRewardOffered_) return;
    // Cleared before the grant, so a second report for the same completion stops at the check
    // above instead of adding another three of each.
    winRewardOffered_ = false;
    for (BoosterKind kind : {BoosterKind::Magnet, BoosterKind::Compass, BoosterKind::Magnifier})
        hud_.boosters().earn(kind, kWinRewardCount);
    showWinRewardOffer();
}

// The settings panel is not part of this answer; callers that care about it ask settingsShown as
// well.
bool HudPanels::panelOpen() const {
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    const PowerUpOnBoarding* boosterTutorial = PowerUpOnBoarding::instance.get();
    return offerShown() || completionShown() || (tutorial && tutorial->isOnboarding) ||
           (boosterTutorial && boosterTutorial->isPowerUpOnBoarding);
}

bool HudPanels::settingsShown() const {
    return shownInHierarchy(hud_.settingsPanel);
}

bool HudPanels::offerShown() const {
    return shownInHierarchy(hud_.adPannel);
}

bool HudPanels::completionShown() const {
    return shownInHierarchy(hud_.endScreen);
}

// The dialogs are switched off one by one along with their container, so none of them is still on
// when the container shows again.
void HudPanels::CloseAdPannelClicked() {
    for (const auto* panel :
         {&hud_.adPannel, &hud_.magnetAdDialog, &hud_.compassAdDialog, &hud_.magnifierAdDialog})
        setShown(*panel, false);
}

void HudPanels::CloseAllItemsDialogs() {
    for (const auto& item : hud_.items)
        if (item) item->_DisableNameDialog();
}

// The panel's animation states are named the other way round: "Close" opens it.
void HudPanels::OpenScrollPannel() {
    setShown(hud_.expandableButton, false);
    setShown(hud_.closeButton, true);
    if (hud_.scrollablePannelAnim) hud_.scrollablePannelAnim->setTrigger("Close");
}

void HudPanels::CloseScrollPannel() {
    setShown(hud_.expandableButton, true);
    setShown(hud_.closeButton, false);
    if (hud_.scrollablePannelAnim) hud_.scrollablePannelAnim->setTrigger("Open");
}

engine::GameObject& HudPanels::canvas() {
    return hud_.gameObject();
}

void HudPanels::backtohome() {
    // Only the key's presence counts, not its value: until it is written the player gets the toast
    // and stays in the level.
    if (!Prefs::hasKey(keys::StandardModeOnBoarding)) {
        Toast::say(UIManager::kTutorialFirstText);
        return;
    }
    ApplovinController* ads = ApplovinController::instance.get();
    if (ads) ads->ShowInterstitialAd("home");
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    if (ads) ads->LoadBanner();
    engine::Runtime::current().scenes().loadScene(kHomeBuildIndex);
}

void HudPanels::NextLevel() {
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    // A missing key counts as 1, so the first move on stores 2; addClamped keeps the sum from
    // overflowing.
    Prefs::setInt(keys::CURRENT_MAP_ID, addClamped(Prefs::getInt(keys::CURRENT_MAP_ID, 1), 1));
    Prefs::setInt(keys::CurrentLevel, addClamped(Prefs::getInt(keys::CurrentLevel, 1), 1));
    Prefs::save();
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->LoadBanner();
    auto& scenes = engine::Runtime::current().scenes();
    const int index = scenes.activeScene() ? scenes.activeScene()->buildIndex : -1;
    // With 4 scenes in the build, index 3 gives 3 + 1 == 4 and leads home, while index 1 goes on
    // to 2.
    const bool last = index + 1 == scenes.sceneCountInBuildSettings();
    scenes.loadScene(last ? kHomeBuildIndex : index + 1);  // an archive scene (-1) leads home too
}

}  // namespace game
