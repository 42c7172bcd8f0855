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

void HudCloudHooks::loadDownloadedCompletionPanel() {
    const auto* cloud = FirebaseMgr::FirebaseManager::instance.get();
    if (!cloud || !cloud->isDataLoaded || hud_.isLevelCompleteLoading) return;
    hud_.isLevelCompleteLoading = true;
    auto archive = engine::ArchiveLoader::find(kPanelArchive);
    if (!archive || !archive->hasTemplate(kPanelTemplate)) return;
    const engine::SceneSource source{
        archive->name() + ":" + std::string(kPanelTemplate), *archive->templateText(kPanelTemplate),
        engine::ArchiveAssets::of(archive), archive->templateDocument(kPanelTemplate)};
    engine::GameObject* panel =
        engine::Runtime::current().scenes().instantiate(source, &hud_.gameObject());
    if (panel) hud_.panels().completionPanelReplaced(*panel);
}

}  // namespace game
