/*
 * Picks the picture to show from the time elapsed since the current dance began. start checks the
 * frames, renderer and duration, and disables the component if one is unusable, so update can
 * divide by a period above zero. update first moves danceStart_ on when a dance is over, then
 * turns the remaining time into a frame index.
 */
#include "game/decor/DanceAnimationController.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"

namespace game {

namespace {
// Frame times of the game clock fall a rounding error short of a frame boundary; this much
// earlier still counts as reached.
constexpr float kTimeTolerance = 1e-4f;
constexpr float kShortestFrame = 1e-3f;  // seconds
}  // namespace

void DanceAnimationController::reflect(engine::Fields& f) {
    f.field("danceFrames", danceFrames)
        .field("frameDuration", frameDuration)
        .field("spriteRenderer", spriteRenderer)
        .field("isReversed", isReversed)
        .method("ToggleReverse", &DanceAnimationController::ToggleReverse);
}

void DanceAnimationController::start() {
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    if (danceFrames.empty() || !spriteRenderer) {
        engine::Log::error("'" + gameObject().name() +
                           "' needs its dance frames and a sprite renderer to dance.");
        setEnabled(false);
        return;
    }
    // Written as a negated >= so that a NaN duration is refused too.
    if (!(frameDuration >= kShortestFrame)) {
        engine::Log::error("'" + gameObject().name() + "' needs a frame duration of 1 ms or more.");
        setEnabled(false);
        return;
    }
    danceStart_ = engine::Time::time();
    danceReversed_ = isReversed;
}

void DanceAnimationController::update() {
    if (!spriteRenderer || danceFrames.empty()) return;
    const float now = engine::Time::time() + kTimeTolerance;
    if (now - danceStart_ >= period()) {
        // Skips whole periods only, which keeps the beat after a long frame: with 4 frames of 0.1
        // s and 0.9 s elapsed, the start moves on by 0.8 s and frame 1 is shown.
        danceStart_ += period() * std::floor((now - danceStart_) / period());
        // Read only here, so a toggle in mid-dance waits for the next one.
        danceReversed_ = isReversed;
    }
    const size_t last = danceFrames.size() - 1;
    const float shown = std::floor((now - danceStart_) / frameDuration);
    // Rounding in the division could give an index one past the end; the last frame is held
    // instead.
    const size_t index = shown >= static_cast<float>(last) ? last : static_cast<size_t>(shown);
    spriteRenderer->sprite = danceFrames[danceReversed_ ? last - index : index];
}

}  // namespace game
