/*
 * Each enabling schedules DisablePopup, which deactivates the object carrying this component, so
 * the popup can later be enabled and timed again.
 */
#include "game/home/LockedLevelPopup.h"

#include "engine/scene/game_object.h"
#include "engine/ui/text.h"

namespace game {

void LockedLevelPopup::reflect(engine::Fields& f) {
    f.field("text", text).method("DisablePopup", &LockedLevelPopup::DisablePopup);
}

void LockedLevelPopup::onEnable() {
    invoke("DisablePopup", kShownSeconds);
}

void LockedLevelPopup::DisablePopup() {
    gameObject().setActive(false);
}

}  // namespace game
