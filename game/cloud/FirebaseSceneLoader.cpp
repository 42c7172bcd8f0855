/*
 * Decides whether a chosen level can open and from where, then changes the scene after a short
 * delay. retrieveServerLevel stores the level in the preferences, looks it up in the manager's
 * loaded list, and then schedules a built-in scene, schedules an archive's scene, or gives up, in
 * some cases starting the level iteration again. The scheduled methods take no argument, so their
 * target travels through the preferences and has to be written before the delay runs out.
 */
#include "game/cloud/FirebaseSceneLoader.h"

#include <algorithm>

#include "engine/archive/archive_loader.h"
#include "engine/prefs/prefs.h"
#include "game/cloud/CloudTexts.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/HomeMenuLink.h"
#include "game/core/Keys.h"

namespace FirebaseMgr {

using engine::Prefs;
namespace keys = game::keys;

namespace {

// Seconds the cloud transition covers the screen before the scene changes.
constexpr float kOpenDelay = 0.6f;

void showCloudTransition() {
    if (HomeMenuLink* menu = HomeMenuLink::current()) menu->showCloudTransition();
}

bool listed(const FirebaseManager* manager, int level) {
    if (!manager) return false;
    const auto& levels = manager->loadedLevels;
    return std::find(levels.begin(), levels.end(), levelEntry(level)) != levels.end();
}

}  // namespace

void FirebaseSceneLoader::reflect(engine::Fields& f) {
    // The delayed calls name their target by string, so these names must match the ones passed to
    // invoke in retrieveServerLevel.
    f.method("RetryDownload", &FirebaseSceneLoader::RetryDownload)
        .method("OpenLoadScene", &FirebaseSceneLoader::OpenLoadScene)
        .method("OpenLoadServerScene", &FirebaseSceneLoader::OpenLoadServerScene);
}

bool FirebaseSceneLoader::retrieveServerLevel(int level) {
    Prefs::setInt(keys::ServerBuildIndex, level);
    Prefs::save();
    FirebaseManager* manager = engine::findObjectOfType<FirebaseManager>(true);
    // A missing manager counts as not listed, and both paths of this branch return, so the code
    // after it can dereference manager.
    if (!listed(manager, level)) {
        // Level 1 falls through to the built-in scene. Level 2 without an entry returns false,
        // though ServerBuildIndex already holds 2 by then.
        if (level >= 2) {
            RetryDownload();
            return false;
        }
        showCloudTransition();
        invoke("OpenLoadScene", kOpenDelay);
        return true;
    }
    // A level beyond the variant table names no archive.
    const std::string name = manager->levelArchiveName(level);
    auto archive = name.empty() ? nullptr : engine::ArchiveLoader::find(name);
    if (!archive) return false;
    const std::vector<std::string> scenes = archive->scenePaths();
    if (scenes.empty() || scenes.front().empty()) {
        RetryDownload();
        return false;
    }
    // Before the first-level tutorial only level 1 opens: its variant carries the tutorial.
    if (!Prefs::hasKey(keys::StandardModeOnBoarding) && level != 1) return false;
    showCloudTransition();
    Prefs::setString(keys::ServerLevelString, scenes.front());
    Prefs::save();
    invoke("OpenLoadServerScene", kOpenDelay);
    return true;
}

void FirebaseSceneLoader::RetryDownload() {
    if (FirebaseManager* manager = engine::findObjectOfType<FirebaseManager>(true))
        startCoroutine(manager->IterateThroughLevels());
}

void FirebaseSceneLoader::OpenLoadScene() {
    engine::Runtime::current().scenes().loadScene(Prefs::getInt(keys::ServerBuildIndex, 1));
}

void FirebaseSceneLoader::OpenLoadServerScene() {
    engine::Runtime::current().scenes().loadScene(Prefs::getString(keys::ServerLevelString, ""));
}

}  // namespace FirebaseMgr
