// UIManager: what the HUD asks of the cloud component, the level downloads around the current
// level and the completion panel from the downloaded templates.
#include "engine/archive/archive_assets.h"
#include "engine/archive/archive_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/level/UIManager.h"

namespace game {

namespace {

constexpr std::string_view kPanelArchive = "prefab2";
constexpr std::string_view kPanelTemplate = "Level_Complete_Panel";
constexpr int kPanelChildPosition = 15;
constexpr std::string_view kBuiltInPanel = "Panel";  // the HUD's own, inside its backdrop
// What the HUD's own panel shows that a shared template cannot: the stars with their fanfare,
// and this level's count of finds.
constexpr std::string_view kBuiltInPanelPartsKept[] = {"Stars", "Found"};

}  // namespace

void UIManager::startCloudContent() {
    auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud) return;
    cloud->UpdateSessionUserProperties();
    // The routine runs on the HUD, so it ends with the level scene.
    if (!cloud->isAlreadyDownloading && engine::Prefs::hasKey(keys::StandardModeOnBoarding) &&
        cloud->isDataLoaded)
        startCoroutine(cloud->IterateThroughLevels());
}

// Once per visit, as soon as the cloud data are loaded; without the archive the panel of the
// HUD's own file stays. The downloaded panel takes the place of the HUD's own inside its dimmed
// backdrop, which holds every press behind it, and takes over its celebration and its count of
// finds, which know the level; a HUD without that backdrop gets the panel where it stood.
void UIManager::loadDownloadedCompletionPanel() {
    const auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud || !cloud->isDataLoaded || isLevelCompleteLoading) return;
    isLevelCompleteLoading = true;
    auto archive = engine::ArchiveLoader::find(kPanelArchive);
    if (!archive || !archive->hasTemplate(kPanelTemplate)) return;
    const engine::SceneSource source{
        archive->name() + ":" + std::string(kPanelTemplate), *archive->templateText(kPanelTemplate),
        engine::ArchiveAssets::of(archive), archive->templateDocument(kPanelTemplate)};
    engine::GameObject* builtIn = endScreen ? endScreen->findChild(kBuiltInPanel) : nullptr;
    engine::GameObject* panel = engine::Runtime::current().scenes().instantiate(
        source, builtIn ? endScreen.get() : &gameObject());
    if (!panel) return;
    if (builtIn) {
        replaceBuiltInPanel(*builtIn, *panel);
    } else {
        if (endScreen) engine::destroy(endScreen.get());
        endScreen = panel;
        panel->setSiblingIndex(kPanelChildPosition);
        panel->setActive(false);
    }
    // A completion reached before the panel came in (finds restored as the level opened, or
    // the cloud data late) shows on the new panel.
    if (completionPending_) {
        setShown(endScreen, true);
        showWinRewardOffer();
    }
}

// The new panel goes first under the backdrop, under the old one's name, so it is the panel
// found by name while the old one waits for the end of the frame to go.
void UIManager::replaceBuiltInPanel(engine::GameObject& builtIn, engine::GameObject& panel) {
    for (std::string_view part : kBuiltInPanelPartsKept)
        if (engine::GameObject* kept = builtIn.findChild(part)) kept->setParent(&panel);
    panel.setName(std::string(kBuiltInPanel));
    panel.setSiblingIndex(0);
    builtIn.setActive(false);
    engine::destroy(&builtIn);
}

}  // namespace game
