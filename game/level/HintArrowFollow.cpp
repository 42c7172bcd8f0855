/*
 * Each frame, looks up the magnifier's lens, shows or hides the needle accordingly, moves it over
 * its HUD anchor and turns it toward the lens.
 */
#include "game/level/HintArrowFollow.h"

#include <cmath>
#include <numbers>

#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/ui/rect_transform.h"
#include "game/core/ScreenSpace.h"
#include "game/level/ZoomEffectScript.h"

namespace game {

void HintArrowFollow::reflect(engine::Fields& f) {
    f.field("needle", needle);
}

void HintArrowFollow::update() {
    if (!needle) return;
    auto* lens = engine::findObjectOfType<ZoomEffectScript>();
    needle->setActive(lens != nullptr);
    if (!lens) return;
    target = &lens->gameObject();
    // The needle moves before the angle is measured, since the direction depends on its new
    // position.
    keepOverAnchor();
    const engine::Vec2 toLens = target->position().xy() - needle->position().xy();
    const float degrees = std::atan2(toLens.y, toLens.x) * 180 / std::numbers::pi_v<float>;
    // A lens straight below gives -90 + 90 = 0, the drawn pose; one to the right gives 90.
    needle->setRotation(degrees + 90);
}

void HintArrowFollow::keepOverAnchor() {
    auto* anchor = gameObject().getComponent<engine::RectTransform>();
    engine::Camera* main = engine::Camera::main();
    if (!anchor || !main) return;
    if (const auto point = worldPointOf(*anchor)) needle->setPosition({*point, 0});
    // At an orthographic size of 3.6 the scale is 0.5, which cancels the closer zoom.
    const float scale = main->orthographicSize / kReferenceSize;
    needle->setLocalScale({scale, scale});
}

}  // namespace game
