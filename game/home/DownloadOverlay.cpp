/*
 * Finds a level's overlay and its label, returning null for whatever is missing.
 */
#include "game/home/DownloadOverlay.h"

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace game::download {

engine::GameObject* overlayOf(const Overlays& overlays, int level) {
    // Levels 1 to 3 use slots 0 to 2; testing for less than 1 first keeps 0 from becoming index
    // -1.
    if (level < 1 || static_cast<size_t>(level) > overlays.size()) return nullptr;
    return overlays[static_cast<size_t>(level - 1)].get();
}

engine::Text* labelOf(engine::GameObject* overlay) {
    if (!overlay || overlay->childCount() == 0) return nullptr;
    return overlay->child(0)->getComponent<engine::Text>();
}

}  // namespace game::download
