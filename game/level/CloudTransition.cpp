/*
 * Holds touch off from enabling until destruction. Both ways out of start end in Destroy, and
 * onDestroy gives touch back, so no path has to do it separately.
 */
#include "game/level/CloudTransition.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/core/Keys.h"
#include "game/level/ZoomAndPan.h"

namespace game {

void CloudTransition::reflect(engine::Fields& f) {
    f.method("Destroy", &CloudTransition::Destroy)
        .method("enabledTouch", &CloudTransition::enabledTouch);
}

void CloudTransition::onEnable() {
    if (ZoomAndPan::instance) ZoomAndPan::instance->enableTouch(false);
}

void CloudTransition::start() {
    // The delayed call names its method by string, which must match the name given in reflect.
    if (engine::Prefs::hasKey(keys::StandardModeOnBoarding))
        invoke("Destroy", kLiftSeconds);
    else
        Destroy();
}

void CloudTransition::onDestroy() {
    enabledTouch();
}

void CloudTransition::Destroy() {
    engine::destroy(gameObject());
}

void CloudTransition::enabledTouch() {
    if (ZoomAndPan::instance) ZoomAndPan::instance->enableTouch(true);
}

}  // namespace game
