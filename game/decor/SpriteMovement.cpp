/*
 * Turns a key press into one coroutine per sprite. Update picks the targets and flips the
 * direction for the next press; the coroutines then move the sprites frame by frame.
 */
#include "game/decor/SpriteMovement.h"

#include "engine/input/input.h"
#include "engine/scene/runtime.h"

namespace game {

namespace {
constexpr float kSlideSeconds = 1;
}  // namespace

void SpriteMovement::reflect(engine::Fields& f) {
    f.field("sprites", sprites).field("moveDistance", moveDistance).field("isMoving", isMoving);
}

void SpriteMovement::update() {
    if (!engine::Input::getKeyDown("space")) return;
    for (const auto& sprite : sprites) {
        if (!sprite) continue;
        const engine::Vec3 from = sprite->position();
        // With a moveDistance of 2, a sprite at x = 1 goes to 3, and the next press takes it to 0,
        // not to 1.
        const engine::Vec3 target =
            isMoving ? engine::Vec3{0, from.y, from.z} : from + engine::Vec3{moveDistance, 0, 0};
        startCoroutine(slide(sprite, target));
    }
    isMoving = !isMoving;
}

engine::Routine SpriteMovement::slide(engine::Ref<engine::GameObject> sprite, engine::Vec3 target) {
    const engine::Vec3 from = sprite->position();
    float elapsed = 0;
    // The reference is tested again after each wait, since the sprite may be gone by then.
    while (elapsed < kSlideSeconds && sprite) {
        sprite->setPosition(engine::Vec3::lerp(from, target, elapsed / kSlideSeconds));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // The last step in the loop falls short of the full share, so the end is set outright.
    if (sprite) sprite->setPosition(target);
}

}  // namespace game
