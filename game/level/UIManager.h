#pragma once
// The level's HUD: overall progress against the level's total, completion and the
// level-complete panel, play-time counters, the automatic rating prompt and leaving the level.
// Scene singleton. Its fields are the names the HUD's scene file and the tests use; the work is
// its parts' (game/level/hud/): the boosters, the counters, the panels and the cloud hooks, each
// of which the rest of the level asks through its own operations.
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
#include "game/level/hud/HudBoosters.h"
#include "game/level/hud/HudCloudHooks.h"
#include "game/level/hud/HudPanels.h"
#include "game/level/hud/HudProgress.h"

namespace engine {
class Animator;
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class Item;
class Magnet;

class UIManager : public engine::SceneSingleton<UIManager> {
public:
    static constexpr int kEndScreenChildIndex = 15;  // the level-complete panel's place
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
    engine::Ref<engine::Image> progressBarImage;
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
    // A booster's run: active from its use until it is over; used until the run is reported.
    bool isMagnetActive = false, isCompassActive = false, isMagnifierActive = false;
    bool isMagnetUsed = false, isCompassUsed = false, isMagnifierUsed = false;
    engine::Ref<engine::Button> magnetBtn, compassBtn, magnifierBtn;
    engine::Ref<engine::GameObject> forceMagnifierOverlay;  // blocks taps until first use
    // The current run was paid for by a rewarded ad: the magnet's, and the compass's or
    // magnifier's.
    bool AdWatchedForMagnet = false, AdWatched = false;
    // Each booster's start clip, as the HUD file names it; nothing plays them yet.
    std::string magnetSFX, compassSFX, magnifierSFX;
    float sceneStartTime = 0;             // game time, seconds
    float initialTime = 0;                // minutes spent in this level before this visit
    bool isLevelCompleteLoading = false;  // the downloaded completion panel has been asked for

    void start() override;
    void update() override;
    void onDestroy() override;
    void reflect(engine::Fields& f) override;

    // What the HUD's buttons and scene name, each done by its part.
    // Counts one more object; the count that reaches the total completes the level.
    void IncreaseProgressBar() { progress_.IncreaseProgressBar(); }
    void CloseAllItemsDialogs() { panels_.CloseAllItemsDialogs(); }
    // Allows or stops the camera's panning.
    void TrayMoveable(bool result);
    void OpenScrollPannel() { panels_.OpenScrollPannel(); }
    void CloseScrollPannel() { panels_.CloseScrollPannel(); }
    void CloseAdPannelClicked() { panels_.CloseAdPannelClicked(); }
    void backtohome() { panels_.backtohome(); }
    void NextLevel() { panels_.NextLevel(); }
    // The completion panel's doubled reward: asks for a rewarded ad, while this completion's
    // reward is unclaimed.
    void Claim2x() { panels_.Claim2x(); }

    // Booster counts and labels from the store; every frame.
    void SetEnergyData() { boosters_.SetEnergyData(); }
    // The booster buttons: use one, or open the kind's offer when none is left.
    void MagnetSpawning() { boosters_.MagnetSpawning(); }
    void CompassSpawning() { boosters_.CompassSpawning(); }
    void MagnifierSpawning() { boosters_.MagnifierSpawning(); }
    // The offers' watch-an-ad buttons; the count comes only from the ad's reward.
    void MagnetRewarded(int) { HudBoosters::askForRewardedAd("Magnet"); }
    void CompassRewarded(int) { HudBoosters::askForRewardedAd("Compass"); }
    void MagnifierRewarded(int) { HudBoosters::askForRewardedAd("Magnifier"); }
    // The reward: adds count (1 for 0) boosters and closes the offer.
    void MagnetRewardedWithoutAds(int count) { boosters_.earn(BoosterKind::Magnet, count); }
    void CompassRewardedWithoutAds(int count) { boosters_.earn(BoosterKind::Compass, count); }
    void MagnifierRewardedWithoutAds(int count) { boosters_.earn(BoosterKind::Magnifier, count); }
    // One more shown, in memory only: the next frame's SetEnergyData shows the store again.
    void MagnetIncreaseCount() { boosters_.showOneMore(BoosterKind::Magnet); }
    void CompassIncreaseCount() { boosters_.showOneMore(BoosterKind::Compass); }
    void MagnifierIncreaseCount() { boosters_.showOneMore(BoosterKind::Magnifier); }
    // Activates the spawned magnet and hides its button.
    void ActivateMagnet() { boosters_.ActivateMagnet(); }

    // The parts, each with one job.
    HudBoosters& boosters() { return boosters_; }
    HudProgress& progress() { return progress_; }
    HudPanels& panels() { return panels_; }

private:
    HudBoosters boosters_{*this};
    HudProgress progress_{*this};
    HudPanels panels_{*this};
    HudCloudHooks cloud_{*this};
};

}  // namespace game
