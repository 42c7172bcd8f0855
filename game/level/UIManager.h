#pragma once
// The level's HUD: overall progress against the level's total, completion and the
// level-complete panel, play-time counters, the automatic rating prompt, leaving the level,
// and the flags through which boosters, the tap handler and the hints learn what is going on.
// Scene singleton.
//
// The level HUD (content/hud/level_hud.json) lays the tray out as game/level/TrayLayout.h states,
// which the tap handler's scroll targets assume. Presses on the HUD's bars and panels land on
// TrayMover colliders of layer 5, which the tap handler's ignoredLayers holds.
#include <map>
#include <string>
#include <vector>

#include "engine/scene/singleton.h"
#include "game/core/BoosterKind.h"
#include "game/core/Tally.h"

namespace engine {
class Animator;
class Button;
class Text;
}  // namespace engine
namespace engine::ui {
class Image;
}

namespace game {

class Item;
class Magnet;

class UIManager : public engine::SceneSingleton<UIManager> {
public:
    static constexpr float kProgressRate = 3.5f;    // progress bar easing per second
    static constexpr int kFirstLevelRatingAt = 15;  // counted objects on level 1
    static constexpr int kRatingBeforeEnd = 5;      // objects before the total
    static constexpr int kEndScreenChildIndex = 15;
    static constexpr float kActivateButtonDrop = 3;  // world units under the magnet
    // What a booster or the home button says when pressed before the tutorial's end.
    static constexpr const char* kTutorialFirstText = "This opens once the tutorial is done.";

    engine::Ref<engine::GameObject> magnet;  // template spawned on use
    engine::Ref<engine::GameObject> magnetAdDialog;
    engine::Ref<engine::Text> magnetsCountText;
    int magnetsCount = 5;
    engine::Ref<engine::GameObject> compassUI;
    engine::Ref<engine::GameObject> compassAdDialog;
    engine::Ref<engine::Text> compassCountText;
    int compassCount = 5;
    engine::Ref<engine::GameObject> magnifierAdDialog;
    engine::Ref<engine::Text> magnifierCountText;
    int magnifierCount = 5;
    engine::Ref<engine::GameObject> adPannel;
    int maxCountProgressBar = 20;  // the level's total of hidden objects
    int countProgressBar = 0;      // counted in this visit
    engine::Ref<engine::Text> progressBarText;
    engine::Ref<engine::ui::Image> progressBarImage;
    float progressFill = 0;  // the fill the bar eases toward
    std::vector<engine::Ref<Item>> items;
    engine::Ref<engine::Button> expandableButton;
    engine::Ref<engine::Button> closeButton;
    engine::Ref<engine::Button> activateButton;
    engine::Ref<Magnet> magnetScript;  // the magnet on the scene, if any
    engine::Ref<engine::Animator> scrollablePannelAnim;
    Tally totalBoosterDict;  // booster id -> uses over all levels, loaded at start
    engine::Ref<engine::GameObject> settingsPanel;
    engine::Ref<engine::GameObject> endScreen;  // the level-complete panel
    bool isMagnetActive = false, isCompassActive = false, isMagnifierActive = false;
    bool isMagnetUsed = false, isCompassUsed = false, isMagnifierUsed = false;
    engine::Ref<engine::Button> magnetBtn, compassBtn, magnifierBtn;
    engine::Ref<engine::GameObject> forceMagnifierOverlay;  // blocks taps until first use
    bool AdWatchedForMagnet = false, AdWatched = false;
    std::string magnetSFX, compassSFX, magnifierSFX;  // clips played as each booster starts
    float sceneStartTime = 0;                         // game time, seconds
    float initialTime = 0;  // minutes spent in this level before this visit
    static constexpr float kTimeCounterCommitSeconds = 1;
    float timeCountersCommittedAt = 0;  // real time, seconds
    int pauseListener_ = 0;
    bool isLevelCompleteLoading = false;

    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Fields& f) override;

    // Counts one more object; the count that reaches the total completes the level.
    void IncreaseProgressBar();
    void CloseAllItemsDialogs();
    // Allows or stops the camera's panning.
    void TrayMoveable(bool result);
    // An offer, the level-complete panel or a tutorial overlay is open.
    bool panelOpen() const;
    void OpenScrollPannel();
    void CloseScrollPannel();
    void CloseAdPannelClicked();

    // Booster counts and labels from the store; every frame.
    void SetEnergyData();
    // The booster buttons: use one, or open the kind's offer when none is left.
    void MagnetSpawning();
    void CompassSpawning();
    void MagnifierSpawning();
    // The offers' watch-an-ad buttons; the count comes only from the ad's reward.
    void MagnetRewarded(int count);
    void CompassRewarded(int count);
    void MagnifierRewarded(int count);
    // The reward: adds count (1 for 0) boosters and closes the offer.
    void MagnetRewardedWithoutAds(int count);
    void CompassRewardedWithoutAds(int count);
    void MagnifierRewardedWithoutAds(int count);
    // One more shown, in memory only: the next frame's SetEnergyData shows the store again.
    void MagnetIncreaseCount();
    void CompassIncreaseCount();
    void MagnifierIncreaseCount();
    // Activates the spawned magnet and hides its button.
    void ActivateMagnet();
    void backtohome();
    void NextLevel();
    // The completion panel's doubled reward: asks for a rewarded ad, while this completion's
    // reward is unclaimed.
    void Claim2x();
    // Its ad was watched to the end: three of each booster, and the offer goes.
    void WinRewardWatched();

private:
    struct BoosterSlot {
        BoosterKind kind;
        int& count;
        engine::Ref<engine::Text>& label;
        engine::Ref<engine::GameObject>& offer;
        bool& active;
        bool& used;
        const std::string& sound;
    };
    BoosterSlot slot(BoosterKind kind);
    bool boostersLocked() const;
    bool openOfferWhenEmpty(const BoosterSlot& booster);
    static void askForRewardedAd(const std::string& kind);
    void spend(const BoosterSlot& booster);
    void earn(const BoosterSlot& booster, int count);
    int shownCount(const BoosterSlot& booster) const;
    engine::Vec2 rewardOrigin(const BoosterSlot& booster) const;
    engine::GameObject* winRewardButton() const;
    void markFirstUse(std::string_view firstUseKey);
    void tallyUse(BoosterKind kind);
    void spawnMagnet();
    void forceFirstMagnifier();
    bool magnifierTargetInReach() const;
    void flyMagnifier(bool firstUse);
    void updateProgressText();
    void openRatingPrompts();
    void startCloudContent();
    void loadDownloadedCompletionPanel();
    void showCompletionPanel(bool withReward);
    void showWinRewardOffer();
    void openRatingPanel();
    void updateTimeCounters();
    void commitTimeCounters();
    void easeProgressBar();
    void placeActivateButton();
    std::string sceneName() const;

    bool completionPending_ = false;  // the completion panel has been asked for in this visit
    bool winRewardOffered_ = false;   // its doubled reward is still to be claimed
};

}  // namespace game
