/*
 * Compares each label's own active flag with the switch before touching it, so setShown is called
 * only when a label is out of step.
 */
#include "game/home/ToggleLabels.h"

#include "engine/ui/toggle.h"
#include "game/core/Shown.h"

namespace game {

void ToggleLabels::reflect(engine::Fields& f) {
    f.field("toggle", toggle).field("onLabel", onLabel).field("offLabel", offLabel);
}

void ToggleLabels::show() {
    if (!toggle) return;
    const bool on = toggle->isOn;
    if (onLabel && onLabel->activeSelf() != on) setShown(onLabel, on);
    if (offLabel && offLabel->activeSelf() == on) setShown(offLabel, !on);
}

}  // namespace game
