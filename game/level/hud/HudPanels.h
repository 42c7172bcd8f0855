#pragma once
// The HUD's panels: the level-complete panel and its doubled reward, the booster offers, the
// scrolling tray panel, the cards' name dialogs, and leaving the level (home or on to the next).
// A part of the level's UIManager, which keeps the panels under the names its scene and the
// tests know; the tap handler, the hints, the back key and the ads ask and tell it here.
namespace engine {
class GameObject;
}

namespace game {

class UIManager;

class HudPanels {
public:
    static constexpr int kWinRewardCount = 3;  // of each booster

    explicit HudPanels(UIManager& hud) : hud_(hud) {}

    // The live level HUD's panels, or nullptr outside a level.
    static HudPanels* current();

    // The level is complete: its panel shows, with the doubled reward on a first completion.
    void showCompletionPanel(bool withReward);
    // The downloaded level-complete panel replaces the HUD's own one where it stood.
    void completionPanelReplaced(engine::GameObject& panel);
    // A completion reached before the downloaded panel came in (finds restored as the level
    // opened, or the cloud data late) shows on the new panel.
    void showPendingCompletion();
    // The doubled reward's button on the level-complete panel, or nullptr.
    engine::GameObject* winRewardButton() const;
    // The completion panel's doubled reward: asks for a rewarded ad, while this completion's
    // reward is unclaimed.
    void Claim2x();
    // Its ad was watched to the end: three of each booster, and the offer goes.
    void WinRewardWatched();

    // An offer, the level-complete panel or a tutorial overlay is open.
    bool panelOpen() const;
    bool settingsShown() const;
    bool offerShown() const;
    bool completionShown() const;
    void CloseAdPannelClicked();
    void CloseAllItemsDialogs();
    void OpenScrollPannel();
    void CloseScrollPannel();
    // The canvas that panels opened during play go on.
    engine::GameObject& canvas();

    void backtohome();
    void NextLevel();

private:
    void showWinRewardOffer();

    UIManager& hud_;
    bool completionPending_ = false;  // the completion panel has been asked for in this visit
    bool winRewardOffered_ = false;   // its doubled reward is still to be claimed
};

}  // namespace game
