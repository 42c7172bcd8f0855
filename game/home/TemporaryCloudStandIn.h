#pragma once
// TEMPORARY, until the cloud components land: the few members of FirebaseMgr::FirebaseManager
// and FirebaseSceneLoader the home scene calls, under their own names, so the home code builds
// against the interface it will use. This header goes when the cloud branch is merged.
// No backend: built-in tables, data loaded at once, every download fails.
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/singleton.h"

namespace FirebaseMgr {

class FirebaseManager : public engine::PersistentSingleton<FirebaseManager> {
public:
    static constexpr int kOverlaySlots = 8;

    bool isDataLoaded = false;
    bool isAlreadyDownloading = false;
    std::vector<int> levelVariant = std::vector<int>(10, 0);  // entry n - 1 for level n
    std::vector<int> maxHiddenObjects{60, 60, 60, 60, 80, 80};
    std::vector<std::string> loadedLevels;  // "level<n>"
    std::vector<engine::Ref<engine::GameObject>> downloadOverlay =
        std::vector<engine::Ref<engine::GameObject>>(kOverlaySlots);

    void start() override { isDataLoaded = true; }
    void reflect(engine::Fields& f) override;

    engine::Routine loadServerLevel(int level);
    void checkIfDownloaded(int level);
    void UpdateSessionUserProperties() {}
};

class FirebaseSceneLoader : public engine::PersistentSingleton<FirebaseSceneLoader> {
public:
    void retrieveServerLevel(int level);
};

void addCloudStandInTypes();

}  // namespace FirebaseMgr
