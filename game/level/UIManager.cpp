#include "game/level/UIManager.h"

#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/services/app_pause.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Accessibility.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/core/LevelSums.h"
#include "game/core/ScreenSpace.h"
#include "game/core/Shown.h"
#include "game/core/Tally.h"
#include "game/core/Toast.h"
#include "game/level/Item.h"
#include "game/level/Magnet.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/SaveSystem.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/ZoomAndPan.h"

namespace game {

namespace {

using engine::Prefs;

int currentMapId() {
    return Prefs::getInt(keys::CURRENT_MAP_ID, 0);
}

bool noneOf(std::initializer_list<std::string_view> flags) {
    for (auto flag : flags)
        if (Prefs::hasKey(flag)) return false;
    return true;
}

constexpr int kHomeScene = 0;
constexpr const char* kRatingPanel = "RateUsPanel";
constexpr std::string_view kWinRewardButton = "Claim2xButton";
constexpr std::string_view kInnerWinRewardButton = "Panel/Claim2xButton";
constexpr int kWinRewardCount = 3;  // of each booster

void loadBanner() {
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->LoadBanner();
}

}  // namespace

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
    startCloudContent();
    initialTime = Prefs::getFloat(keys::mapTime(currentMapId()), 0);
    if (Prefs::hasKey(keys::TOTAL_BOOSTERS))
        totalBoosterDict =
            parseTally(Prefs::getString(keys::TOTAL_BOOSTERS, ""), keys::TOTAL_BOOSTERS);
    loadBanner();
    sceneStartTime = engine::Time::time();
    timeCountersCommittedAt = engine::Time::realtimeSinceStartup();
    pauseListener_ = engine::AppPause::addListener([hud = engine::Ref<UIManager>(this)](bool) {
        if (hud) hud->commitTimeCounters();
    });
    updateProgressText();
    SetEnergyData();
}

void UIManager::update() {
    SetEnergyData();
    openRatingPrompts();
    updateTimeCounters();
    easeProgressBar();
    placeActivateButton();
    loadDownloadedCompletionPanel();
}

// The level's counters as the player leaves it.
void UIManager::onDestroy() {
    engine::AppPause::removeListener(pauseListener_);
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->UpdateUserProperties();
}

void UIManager::IncreaseProgressBar() {
    ++countProgressBar;
    updateProgressText();
    progressFill = static_cast<float>(countProgressBar) / static_cast<float>(maxCountProgressBar);
    Prefs::setInt(keys::levelFoundCount(Prefs::getInt(keys::CurrentLevel, 1)), countProgressBar);
    Prefs::save();
    if (countProgressBar != maxCountProgressBar) return;
    const std::string completed = keys::rewarded(sceneName());
    if (!Prefs::hasKey(completed)) {
        // The first completion: counted, with its reward. A level whose last find was saved
        // before the app closed gets here as its finds are restored.
        if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
            logger->MapCompletedEvent();
        Prefs::setInt(completed, 1);
        Prefs::save();
        showCompletionPanel(true);
        return;
    }
    // A completed level played again: the panel leads on, without a second reward. Restoring
    // a level that was completed before shows nothing; its panel was shown then.
    const bool restoring = SaveSystem::instance && SaveSystem::instance->restoring();
    if (!restoring) showCompletionPanel(false);
}

void UIManager::showCompletionPanel(bool withReward) {
    completionPending_ = true;
    winRewardOffered_ = withReward;
    setShown(endScreen, true);
    showWinRewardOffer();
}

// The panel's doubled reward shows while this completion's reward is still to be claimed. The
// downloaded panel holds the button itself, the HUD's own one in its inner panel.
void UIManager::showWinRewardOffer() {
    if (engine::GameObject* offer = winRewardButton()) offer->setActive(winRewardOffered_);
}

engine::GameObject* UIManager::winRewardButton() const {
    if (!endScreen) return nullptr;
    engine::GameObject* offer = endScreen->findChild(kWinRewardButton);
    return offer ? offer : endScreen->findChild(kInnerWinRewardButton);
}

// The boosters leave from the button that asked for them, so it goes only after the grant.
void UIManager::WinRewardWatched() {
    if (!winRewardOffered_) return;
    winRewardOffered_ = false;
    MagnetRewardedWithoutAds(kWinRewardCount);
    CompassRewardedWithoutAds(kWinRewardCount);
    MagnifierRewardedWithoutAds(kWinRewardCount);
    showWinRewardOffer();
}

void UIManager::CloseAllItemsDialogs() {
    for (const auto& item : items)
        if (item) item->_DisableNameDialog();
}

bool UIManager::panelOpen() const {
    const auto shown = [](const engine::Ref<engine::GameObject>& o) {
        return o && o->activeInHierarchy();
    };
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    const PowerUpOnBoarding* boosterTutorial = PowerUpOnBoarding::instance.get();
    return shown(adPannel) || shown(endScreen) || (tutorial && tutorial->isOnboarding) ||
           (boosterTutorial && boosterTutorial->isPowerUpOnBoarding);
}

void UIManager::TrayMoveable(bool result) {
    if (ZoomAndPan::instance) ZoomAndPan::instance->canMove = result;
}

// The panel's animation states are named the other way round: "Close" opens it.
void UIManager::OpenScrollPannel() {
    setShown(expandableButton, false);
    setShown(closeButton, true);
    if (scrollablePannelAnim) scrollablePannelAnim->setTrigger("Close");
}

void UIManager::CloseScrollPannel() {
    setShown(expandableButton, true);
    setShown(closeButton, false);
    if (scrollablePannelAnim) scrollablePannelAnim->setTrigger("Open");
}

void UIManager::CloseAdPannelClicked() {
    for (const auto* panel : {&adPannel, &magnetAdDialog, &compassAdDialog, &magnifierAdDialog})
        setShown(*panel, false);
}

void UIManager::ActivateMagnet() {
    if (magnetScript) magnetScript->Activated();
    setShown(activateButton, false);
}

void UIManager::placeActivateButton() {
    if (!magnetScript || !activateButton) return;
    const engine::Vec3 at = magnetScript->magnetPos;
    const engine::Vec2 below{at.x, at.y - kActivateButtonDrop};
    // The button is normally on the HUD's canvas, so it goes over that world point.
    auto* rect = activateButton->gameObject().getComponent<engine::RectTransform>();
    if (!rect || !placeOverWorldPoint(*rect, below))
        activateButton->gameObject().setPosition({below, 0});
}

void UIManager::backtohome() {
    if (!Prefs::hasKey(keys::StandardModeOnBoarding)) {
        Toast::say(kTutorialFirstText);
        return;
    }
    if (ApplovinController* ads = ApplovinController::instance.get())
        ads->ShowInterstitialAd("home");
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    loadBanner();
    engine::Runtime::current().scenes().loadScene(kHomeScene);
}

void UIManager::NextLevel() {
    Prefs::setInt(keys::RemoveLoading, 1);
    Prefs::save();
    Prefs::setInt(keys::CURRENT_MAP_ID, addClamped(Prefs::getInt(keys::CURRENT_MAP_ID, 1), 1));
    Prefs::setInt(keys::CurrentLevel, addClamped(Prefs::getInt(keys::CurrentLevel, 1), 1));
    Prefs::save();
    loadBanner();
    auto& scenes = engine::Runtime::current().scenes();
    const int index = scenes.activeScene() ? scenes.activeScene()->buildIndex : -1;
    const bool last = index + 1 == scenes.sceneCountInBuildSettings();
    scenes.loadScene(last ? kHomeScene : index + 1);  // an archive scene (-1) leads home too
}

void UIManager::updateProgressText() {
    if (progressBarText)
        progressBarText->text =
            std::to_string(countProgressBar) + " / " + std::to_string(maxCountProgressBar);
}

void UIManager::openRatingPrompts() {
    const int map = currentMapId();
    if (map == 1 && countProgressBar >= kFirstLevelRatingAt &&
        noneOf({keys::FirstRatePopup, keys::RatingGiven, keys::SessionRatingShown})) {
        Prefs::setInt(keys::SessionRatingShown, 1);
        Prefs::setInt(keys::FirstRatePopup, 1);
        Prefs::save();
        openRatingPanel();
    }
    const std::string levelPrompt = keys::ratePopup(map);
    if (countProgressBar >= addClamped(maxCountProgressBar, -kRatingBeforeEnd) &&
        noneOf({levelPrompt, keys::RatingGiven, keys::SessionRatingShown})) {
        Prefs::setInt(keys::SessionRatingShown, 1);
        Prefs::setInt(levelPrompt, 1);
        Prefs::save();
        openRatingPanel();
    }
}

// The panel is a built-in template; when it cannot be made nothing shows, and the keys
// written before keep the prompt from being tried again.
void UIManager::openRatingPanel() {
    engine::Runtime::current().scenes().instantiate(kRatingPanel, &gameObject());
}

// The store holds this frame's counters, which events read; the disk gets them at most once a
// second, with any other save (a find commits at once), and at pause and quit.
void UIManager::updateTimeCounters() {
    const float minutes = (engine::Time::time() - sceneStartTime) / 60;
    Prefs::setFloat(keys::mapTime(currentMapId()), initialTime + minutes);
    Prefs::setFloat(keys::TOTAL_TIME, sumFloatOverLevels(&keys::mapTime));
    const float now = engine::Time::realtimeSinceStartup();
    if (now - timeCountersCommittedAt < kTimeCounterCommitSeconds) return;
    timeCountersCommittedAt = now;
    Prefs::save();
}

void UIManager::commitTimeCounters() {
    updateTimeCounters();
    Prefs::save();
}

void UIManager::easeProgressBar() {
    if (!progressBarImage) return;
    float& fill = progressBarImage->fillAmount;
    fill += (progressFill - fill) * engine::clamp01(engine::Time::deltaTime() * kProgressRate);
}

std::string UIManager::sceneName() const {
    if (SaveSystem::instance) return SaveSystem::instance->sceneName;
    const auto* scene = engine::Runtime::current().scenes().activeScene();
    return scene ? scene->name : "";
}

}  // namespace game
