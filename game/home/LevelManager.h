#pragma once
// Forwards the level list's taps: play and replay to MainMenu, a tap on a download overlay to
// the cloud component, and keeps the cloud component pointed at this list's overlays.
#include "engine/scene/component.h"
#include "game/home/DownloadOverlay.h"

namespace game {

class LevelManager : public engine::Component {
public:
    download::Overlays lvlMgrDownloadOverlay;  // entry n - 1 for level n

    void reflect(engine::Fields& f) override;
    void update() override;

    // Points the cloud component at this list's overlays. Also called while the list is still
    // hidden behind the first loading screen, whose downloads show and label them.
    void handOverOverlays();
    // Shows and labels this list's overlays as `other`'s are now (a list that replaces it).
    void copyOverlaysFrom(const LevelManager& other);

    void LoadLevel(int buildIndex);
    void RelpayLevel(int buildIndex);
    void LoadPopup();
    // A tap on a level's lock cover.
    void LockedLevel(int buildIndex);
    void RetryDownload(int buildIndex);
};

}  // namespace game
