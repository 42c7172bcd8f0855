#include "game/level/hud/HudCloudHooks.h"

#include <string>
#include <string_view>

#include "engine/archive/archive_assets.h"
#include "engine/archive/archive_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/level/UIManager.h"
#include "game/level/hud/HudPanels.h"

namespace game {

namespace {

constexpr std::string_view kPanelArchive = "prefab2";
constexpr std::string_view kPanelTemplate = "Level_Complete_Panel";
constexpr std::string_view kBuiltInPanel = "Panel";  // the HUD's own, inside its backdrop
// What the HUD's own panel holds that the shared template does not: the stars with their
// fanfare, this level's count of finds, and the way home, which the backdrop keeps the top bar's
// home button from.
constexpr std::string_view kBuiltInPanelPartsKept[] = {"Stars", "Found", "HomeButton"};

}  // namespace

void HudCloudHooks::start() {
    auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud) return;
    cloud->UpdateSessionUserProperties();
    // The routine runs on the HUD, so it ends with the level scene.
    if (!cloud->isAlreadyDownloading && engine::Prefs::hasKey(keys::StandardModeOnBoarding) &&
        cloud->isDataLoaded)
        hud_.startCoroutine(cloud->IterateThroughLevels());
}

// Once per visit, as soon as the cloud data are loaded; without the archive the panel of the
// HUD's own file stays. The downloaded panel takes the place of the HUD's own inside its dimmed
// backdrop, which holds every press behind it, and takes over its celebration and its count of
// finds, which know the level, and its home button; a HUD without that backdrop gets the panel
// where it stood.
void HudCloudHooks::loadDownloadedCompletionPanel() {
    const auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud || !cloud->isDataLoaded || hud_.isLevelCompleteLoading) return;
    hud_.isLevelCompleteLoading = true;
    auto archive = engine::ArchiveLoader::find(kPanelArchive);
    if (!archive || !archive->hasTemplate(kPanelTemplate)) return;
    const engine::SceneSource source{
        archive->name() + ":" + std::string(kPanelTemplate), *archive->templateText(kPanelTemplate),
        engine::ArchiveAssets::of(archive), archive->templateDocument(kPanelTemplate)};
    engine::GameObject* endScreen = hud_.endScreen.get();
    engine::GameObject* builtIn = endScreen ? endScreen->findChild(kBuiltInPanel) : nullptr;
    engine::GameObject* panel = engine::Runtime::current().scenes().instantiate(
        source, builtIn ? endScreen : &hud_.gameObject());
    if (!panel) return;
    if (builtIn)
        replaceBuiltInPanel(*builtIn, *panel);
    else
        hud_.panels().completionPanelReplaced(*panel);
    hud_.panels().showPendingCompletion();
}

// The new panel goes first under the backdrop, under the old one's name, so it is the panel
// found by name while the old one waits for the end of the frame to go.
void HudCloudHooks::replaceBuiltInPanel(engine::GameObject& builtIn, engine::GameObject& panel) {
    for (std::string_view part : kBuiltInPanelPartsKept)
        if (engine::GameObject* kept = builtIn.findChild(part)) kept->setParent(&panel);
    panel.setName(std::string(kBuiltInPanel));
    panel.setSiblingIndex(0);
    builtIn.setActive(false);
    engine::destroy(&builtIn);
}

}  // namespace game
