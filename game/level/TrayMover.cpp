#include "game/level/TrayMover.h"

#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"
#include "game/level/ZoomAndPan.h"

namespace game {

// After the camera's own steps, so the next frame's presses meet the collider where the tray is
// drawn.
void TrayMover::lateUpdate() {
    const engine::GameObject* tray = gameObject().parent();
    const engine::Camera* camera = engine::Camera::main();
    const std::optional<engine::Rect> area = tray ? engine::layoutRectOf(*tray) : std::nullopt;
    if (!camera || !area) return;
    const engine::Vec2 lowerLeft = camera->screenToWorldPoint(engine::Vec2{area->x, area->y});
    const engine::Vec2 upperRight =
        camera->screenToWorldPoint(engine::Vec2{area->x + area->w, area->y + area->h});
    gameObject().setPosition(engine::Vec3((lowerLeft + upperRight) * 0.5f, 0));
    gameObject().setLocalScale(upperRight - lowerLeft);
}

void TrayMover::onMouseDown() {
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(false);
}

void TrayMover::onMouseUp() {
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(true);
}

}  // namespace game
