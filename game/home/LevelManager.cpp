#include "game/home/LevelManager.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/text.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/home/MainMenu.h"
#include "game/home/PopupManager.h"

namespace game {

namespace {

using FirebaseMgr::FirebaseManager;

bool labelReads(engine::GameObject* overlay, std::string_view wording) {
    const engine::Text* label = download::labelOf(overlay);
    return label && label->text == wording;
}

}  // namespace

void LevelManager::reflect(engine::Fields& f) {
    f.field("lvlMgrDownloadOverlay", lvlMgrDownloadOverlay)
        .method("LoadLevel", &LevelManager::LoadLevel)
        .method("RelpayLevel", &LevelManager::RelpayLevel)
        .method("LoadPopup", &LevelManager::LoadPopup)
        .method("LockedLevel", &LevelManager::LockedLevel)
        .method("RetryDownload", &LevelManager::RetryDownload);
}

// The cloud component outlives the scene, so it is told every frame which overlays are shown.
void LevelManager::update() {
    handOverOverlays();
}

void LevelManager::handOverOverlays() {
    if (auto* cloud = engine::findObjectOfType<FirebaseManager>())
        cloud->setDownloadOverlays(lvlMgrDownloadOverlay);
}

void LevelManager::copyOverlaysFrom(const LevelManager& other) {
    const size_t count = std::min(lvlMgrDownloadOverlay.size(), other.lvlMgrDownloadOverlay.size());
    for (size_t i = 0; i < count; ++i) {
        engine::GameObject* from = other.lvlMgrDownloadOverlay[i].get();
        engine::GameObject* to = lvlMgrDownloadOverlay[i].get();
        if (!from || !to) continue;
        to->setActive(from->activeSelf());
        const engine::Text* fromLabel = download::labelOf(from);
        if (engine::Text* toLabel = download::labelOf(to); toLabel && fromLabel)
            toLabel->text = fromLabel->text;
    }
}

void LevelManager::LoadLevel(int buildIndex) {
    if (auto* menu = engine::findObjectOfType<MainMenu>()) menu->LoadLevel(buildIndex);
}

void LevelManager::RelpayLevel(int buildIndex) {
    if (auto* menu = engine::findObjectOfType<MainMenu>()) menu->ReplayLevel(buildIndex);
}

void LevelManager::LoadPopup() {
    if (auto* popups = engine::findObjectOfType<PopupManager>()) popups->LoadLockedLevelPopup();
}

// A level the game does not offer yet goes the way of any level asked for, which shows the popup
// and reports the locked level; one offered but not reached yet shows the popup alone, since
// asking for it would open it.
void LevelManager::LockedLevel(int buildIndex) {
    auto* menu = engine::findObjectOfType<MainMenu>();
    if (menu && buildIndex > engine::Prefs::getInt(keys::currentActiveLevels, 3))
        menu->LoadLevel(buildIndex);
    else
        LoadPopup();
}

// A failed download is asked for again here; the request relabels the overlay at once, so the
// label is read a second time to hand the level to the cloud component's open-or-download.
void LevelManager::RetryDownload(int buildIndex) {
    engine::GameObject* overlay = download::overlayOf(lvlMgrDownloadOverlay, buildIndex);
    FirebaseManager* cloud = engine::findObjectOfType<FirebaseManager>();
    if (!cloud) return;
    if (labelReads(overlay, download::kFailed)) startCoroutine(cloud->loadServerLevel(buildIndex));
    if (labelReads(overlay, download::kDownloading)) cloud->checkIfDownloaded(buildIndex);
}

}  // namespace game
