#pragma once
// The HUD's boosters: the counts on the three buttons, spending and earning them, the offers,
// the first-use keys and the use tallies, and which booster is running. A part of the level's
// UIManager, which keeps the state under the names its scene and the tests know; the magnet, the
// compass, the lens and the finds ask and tell it through the operations below.
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/handle.h"
#include "game/core/BoosterKind.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class UIManager;

class HudBoosters {
public:
    explicit HudBoosters(UIManager& hud) : hud_(hud) {}

    // The live level HUD's boosters, or nullptr outside a level.
    static HudBoosters* current();

    // Booster counts and labels from the store; every frame.
    void SetEnergyData();
    // The booster buttons: use one, or open the kind's offer when none is left.
    void MagnetSpawning();
    void CompassSpawning();
    void MagnifierSpawning();
    // The offers' watch-an-ad buttons: the count comes only from the ad's reward.
    static void askForRewardedAd(const std::string& kind);
    // The reward: adds count (1 for 0) boosters of the kind and closes the offer.
    void earn(BoosterKind kind, int count);
    // One more shown, in memory only: the next frame's SetEnergyData shows the store again.
    void showOneMore(BoosterKind kind);
    // Activates the spawned magnet and hides its button.
    void ActivateMagnet();
    // Keeps the magnet's button under the magnet; every frame.
    void placeActivateButton();

    // A rewarded ad for a booster was watched to the end: the booster's next run counts as
    // paid for by an ad, and one more of it is given.
    void adRewardGranted(BoosterKind kind);
    // One booster runs at a time.
    bool anyActive() const;
    bool active(BoosterKind kind) const;
    // The booster's run is over: the buttons are free again.
    void stopped(BoosterKind kind);
    // The booster whose finds are credited to it, None when no run is counting.
    BoosterKind inUse() const;
    // Whether the kind's current run was paid for by an ad.
    bool adWatched(BoosterKind kind) const;
    // The run has been reported: its finds are no longer credited to it.
    void usageReported(BoosterKind kind);
    // The overlay that holds every tap until the first magnifier ever is up.
    bool firstMagnifierAwaited() const;

private:
    struct BoosterSlot {
        BoosterKind kind;
        int& count;
        engine::Ref<engine::Text>& label;
        engine::Ref<engine::GameObject>& offer;
        bool& active;
        bool& used;
    };
    BoosterSlot slot(BoosterKind kind) const;
    static int shownCount(const BoosterSlot& booster);
    engine::Vec2 rewardOrigin(const BoosterSlot& booster) const;
    bool& adWatchedFlag(BoosterKind kind) const;
    bool boostersLocked() const;
    bool openOfferWhenEmpty(const BoosterSlot& booster);
    void spend(const BoosterSlot& booster);
    static void markFirstUse(std::string_view firstUseKey);
    void tallyUse(BoosterKind kind);
    void spawnMagnet();
    void forceFirstMagnifier();
    static bool magnifierTargetInReach();
    static void flyMagnifier(bool firstUse);

    UIManager& hud_;
};

}  // namespace game
