#pragma once
// Keeps the level's pointer and wheel away from what lies under a full-screen ad or the lead-in
// screen before the in-game interstitial: the player sees only the ad, so nothing found, dragged
// or missed under it counts. A press that began under the ad belongs to it until it ends, even
// when the ad closes before the release (the close button's own press, say).
namespace game {

// A full-screen ad, or the lead-in screen that announces one, is on screen now.
bool fullScreenAdCoversScene();

class FullScreenAdGuard {
public:
    // Once a frame, before the pointer is read: true while the pointer belongs to the ad.
    bool holdsPointer();

private:
    bool pressBegunUnderAd_ = false;
};

}  // namespace game
