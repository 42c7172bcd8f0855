/*
 * Checks its needs once at start and then leaves the work to a repeating timer. If the renderer is
 * absent or the interval unusable, it logs an error, disables itself and sets no timer.
 */
#include "game/decor/SpriteScaleFlipper.h"

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"

namespace game {

void SpriteScaleFlipper::reflect(engine::Fields& f) {
    f.field("flipInterval", flipInterval)
        .field("spriteRenderer", spriteRenderer)
        .field("isFlipped", isFlipped);
}

void SpriteScaleFlipper::start() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (!spriteRenderer) {
        engine::Log::error("'" + gameObject().name() + "' has no sprite renderer to mirror.");
        setEnabled(false);
        return;
    }
    // Written as a negated comparison so that a NaN interval is refused along with zero and
    // negative ones.
    if (!(flipInterval > 0)) {
        engine::Log::error("'" + gameObject().name() + "' needs a flip interval above 0.");
        setEnabled(false);
        return;
    }
    invokeRepeating([this] { flip(); }, flipInterval, flipInterval, "Flip");
}

void SpriteScaleFlipper::flip() {
    isFlipped = !isFlipped;
    if (spriteRenderer) spriteRenderer->flipX = isFlipped;
}

}  // namespace game
