/*
 * Finds a level's overlay in the manager's list and sets its label or visibility, doing nothing
 * when a step finds no object.
 */
#include "game/cloud/DownloadOverlays.h"

#include "engine/scene/runtime.h"
#include "engine/ui/text.h"
#include "game/cloud/FirebaseManager.h"

namespace FirebaseMgr {
namespace {

constexpr int kHomeScene = 0;

// Levels count from 1 and slots from 0: with 8 slots, level 8 gives slot 7, while 0 and 9 give
// null. Testing for less than 1 first keeps a negative level out of the unsigned cast.
engine::GameObject* overlayOf(const FirebaseManager& m, int level) {
    if (level < 1 || static_cast<size_t>(level) > m.downloadOverlay.size()) return nullptr;
    return m.downloadOverlay[static_cast<size_t>(level - 1)].get();
}

}  // namespace

bool homeSceneActive() {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    return scene && scene->buildIndex == kHomeScene;
}

void setOverlayLabel(const FirebaseManager& manager, int level, std::string_view text) {
    if (!homeSceneActive()) return;
    engine::GameObject* overlay = overlayOf(manager, level);
    // An overlay without children has no label to set.
    engine::GameObject* first = overlay && overlay->childCount() > 0 ? overlay->child(0) : nullptr;
    if (auto* label = first ? first->getComponent<engine::Text>() : nullptr)
        label->text = std::string(text);
}

void showOverlay(const FirebaseManager& manager, int level, bool shown) {
    if (!homeSceneActive()) return;
    if (engine::GameObject* overlay = overlayOf(manager, level)) overlay->setActive(shown);
}

}  // namespace FirebaseMgr
