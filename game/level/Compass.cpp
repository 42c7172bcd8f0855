/*
 * Takes one compass from its search to its own removal. start() probes the radii, hands the first
 * hit to choose() and then starts the fade whether or not anything was found. The fade waits,
 * shrinks and dims the object, and destroys it at the end.
 */
#include "game/level/Compass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/render/line_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"

namespace game {

void Compass::reflect(engine::Fields& f) {
    f.field("spriteRenderer", spriteRenderer)
        .field("needle", needle)
        .field("cluster", cluster)
        .field("line", line)
        .field("radii", radii)
        .field("whatIsObject", whatIsObject);
}

void Compass::start() {
    const engine::Vec2 here = gameObject().position().xy();
    for (const float radius : radii) {
        engine::Collider2D* hit =
            engine::Physics2D::overlapCircle(here, radius, static_cast<uint32_t>(whatIsObject));
        if (!hit) continue;
        // The break below follows even when `once` is already false, so the first radius that hits
        // ends the search.
        if (once) choose(hit->gameObject());
        break;
    }
    startCoroutine(fadeAway());
}

void Compass::choose(engine::GameObject& chosen) {
    target = &chosen;
    const engine::Vec3 from = gameObject().position(), to = chosen.position();
    if (cluster) cluster->setPosition(to);
    if (line) {
        line->setPosition(0, from);
        line->setPosition(1, to);
    }
    const engine::Vec3 toward = to - from;
    // atan2 counts from the x axis and the needle is drawn pointing up: a target straight above
    // gives 90 - 90 = 0.
    if (needle) needle->setRotation(std::atan2(toward.y, toward.x) * engine::kRadToDeg - 90);
    once = false;
}

engine::Routine Compass::fadeAway() {
    co_await engine::seconds(kShownSeconds);
    const engine::Vec2 scale = gameObject().localScale() * kFadeStartScale;
    const engine::Color colour = spriteRenderer ? spriteRenderer->color : engine::Color{};
    for (float t = 0; t < 1;) {
        // Capped at 1, so the last pass writes zero scale and alpha however long the frame was.
        t = std::min(1.0f, t + engine::Time::deltaTime() / kFadeSeconds);
        gameObject().setLocalScale(scale * (1 - t));
        if (spriteRenderer) {
            engine::Color faded = colour;
            faded.a = colour.a * (1 - t);
            spriteRenderer->color = faded;
        }
        if (t < 1) co_await engine::nextFrame();
    }
    engine::destroy(gameObject());
}

}  // namespace game
