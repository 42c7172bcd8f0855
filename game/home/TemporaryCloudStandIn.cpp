/*
 * Opens a level already listed in loadedLevels and otherwise plays out a download that fails.
 * checkIfDownloaded() chooses between the two and starts loadServerLevel() as a coroutine, which
 * reports its progress on the level's overlay label.
 */
#include "game/home/TemporaryCloudStandIn.h"

#include "engine/core/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"
#include "engine/ui/text.h"
#include "game/home/DownloadOverlay.h"
#include "game/home/MainMenu.h"

namespace FirebaseMgr {

namespace {

engine::Text* overlayLabel(const game::download::Overlays& overlays, int level) {
    return game::download::labelOf(game::download::overlayOf(overlays, level));
}

}  // namespace

void FirebaseManager::reflect(engine::Fields& f) {
    f.field("levelVariant", levelVariant).field("maxHiddenObjects", maxHiddenObjects);
}

engine::Routine FirebaseManager::loadServerLevel(int level) {
    if (auto* label = overlayLabel(downloadOverlay, level))
        label->text = game::download::kDownloading;
    // Gives the first label text a frame to be shown before the result replaces it.
    co_await engine::nextFrame();
    engine::Log::warning("level " + std::to_string(level) + ": no cloud to download it from");
    isAlreadyDownloading = false;
    // Looked up again because the overlay may have changed during the wait.
    if (auto* label = overlayLabel(downloadOverlay, level)) label->text = game::download::kFailed;
}

void FirebaseManager::checkIfDownloaded(int level) {
    const std::string name = "level" + std::to_string(level);
    // Whole names are compared, so level 1, as level1, does not match a loaded level10.
    for (const auto& loaded : loadedLevels)
        if (loaded == name) {
            if (auto* menu = engine::findObjectOfType<game::MainMenu>()) menu->LoadLevel(level);
            return;
        }
    startCoroutine(loadServerLevel(level));
}

void FirebaseSceneLoader::retrieveServerLevel(int level) {
    engine::Log::warning("level " + std::to_string(level) + ": no archive loader yet");
}

void addCloudStandInTypes() {
    engine::ComponentRegistry::add<FirebaseManager>("FirebaseManager");
    engine::ComponentRegistry::add<FirebaseSceneLoader>("FirebaseSceneLoader");
}

}  // namespace FirebaseMgr
