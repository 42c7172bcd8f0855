#pragma once
// Opens a chosen level: from the archive the content cache loaded for it, or level 1 from the
// built-in scenes. A persistent singleton of the start-up scene.
#include "engine/scene/singleton.h"

namespace FirebaseMgr {

class FirebaseSceneLoader : public engine::PersistentSingleton<FirebaseSceneLoader> {
public:
    void reflect(engine::Fields& f) override;

    // Level `level` (1-based); the scene changes 0.6 s later (true), or not at all (false).
    bool retrieveServerLevel(int level);
    // Starts the level iteration of the cloud component again.
    void RetryDownload();
    // The built-in scene whose build index is ServerBuildIndex (default 1).
    void OpenLoadScene();
    // The scene whose path is ServerLevelString.
    void OpenLoadServerScene();
};

}  // namespace FirebaseMgr
