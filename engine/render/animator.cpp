/*
 * Loads a controller in awake and then plays it: each frame the installed system calls advance,
 * which either fires a trigger or moves time_ on, and apply writes the sampled values to the
 * targets. play is where the current clip changes; it rewinds the time and rebinds the targets
 * with it. targets_ runs parallel to the current clip's tracks, so the two must change together.
 */
#include "engine/render/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/asset_source.h"
#include "engine/scene/runtime.h"

namespace engine {

void Animator::awake() {
    if (controller.empty()) return;
    auto& assets = gameObject().assets();
    std::optional<std::string> text = assets ? assets->text(controller) : std::nullopt;
    if (!text) {
        Log::error("Animator on '" + gameObject().name() + "': controller '" + controller +
                   "' not found");
        return;
    }
    std::string error;
    auto parsed = AnimatorController::parse(*text, &error);
    if (!parsed) {
        Log::error("Animator on '" + gameObject().name() + "': controller '" + controller +
                   "' is malformed: " + error);
        return;
    }
    // current_ points into this controller, so it must stay alive while a clip plays.
    controller_ = std::make_shared<const AnimatorController>(std::move(*parsed));
    if (!controller_->defaultClip.empty()) play(controller_->defaultClip);
}

void Animator::setTrigger(const std::string& name) {
    // A set, so setting a trigger twice before the next step fires it once. A name the controller
    // does not list stays here without effect until it is reset.
    triggers_.insert(name);
}

void Animator::resetTrigger(const std::string& name) {
    triggers_.erase(name);
}

void Animator::play(const std::string& clip) {
    const AnimationClip* found = controller_ ? controller_->find(clip) : nullptr;
    if (!found) {
        Log::error("Animator on '" + gameObject().name() + "' has no clip '" + clip + "'");
        return;
    }
    // The order matters: bindTargets reads current_, and apply needs the clip, its time and the
    // fresh targets. Applying at once shows the first frame without waiting for the next step.
    current_ = found;
    time_ = 0;
    bindTargets();
    apply();
}

void Animator::bindTargets() {
    targets_.clear();
    for (const Track& track : current_->tracks) {
        GameObject* target =
            track.path.empty() ? &gameObject() : gameObject().findChild(track.path);
        if (!target)
            Log::warning("Animator on '" + gameObject().name() + "': clip '" + current_->name +
                         "' animates missing child '" + track.path + "'");
        // A missing child is stored as null rather than left out, which keeps the indices in step
        // with the tracks.
        targets_.push_back(target);
    }
}

void Animator::advance(float seconds) {
    if (!controller_) return;
    // At most one trigger fires per step, the first in name order; others stay set for later
    // steps. The new clip stands at time 0 for this step.
    for (const auto& [trigger, clip] : controller_->triggers) {
        if (triggers_.erase(trigger)) {
            play(clip);
            return;
        }
    }
    if (!current_) return;
    time_ += seconds * speed;
    if (time_ >= current_->length) {
        if (current_->loop) {
            // Keeps the remainder even after several loops: length 2 and time 4.5 give 0.5.
            time_ = std::fmod(time_, current_->length);
        } else if (!current_->next.empty()) {
            // Saved before play resets time_, so chained clips lose no time: length 2 and time 2.1
            // start the next clip 0.1 s in.
            float over = time_ - current_->length;
            play(current_->next);
            time_ = over;
        } else {
            // Later steps come here again and keep writing the last frame, overriding other
            // changes to the animated values.
            time_ = current_->length;
        }
    }
    apply();
}

void Animator::apply() {
    for (size_t i = 0; i < current_->tracks.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) continue;
        const Track& track = current_->tracks[i];
        if (!track.position.empty()) {
            ClipKey k = track.position.sample(time_);
            // Position curves carry x and y only, so the target's own z is kept.
            target->setLocalPosition({k.values[0], k.values[1], target->localPosition().z});
        }
        if (!track.rotation.empty())
            target->setLocalRotation(track.rotation.sample(time_).values[0]);
        if (!track.scale.empty()) {
            ClipKey k = track.scale.sample(time_);
            target->setLocalScale({k.values[0], k.values[1]});
        }
        if (!track.alpha.empty()) {
            if (auto* sprite = target->getComponent<SpriteRenderer>())
                sprite->color.a = track.alpha.sample(time_).values[0];
        }
    }
}

void Animator::reflect(Fields& f) {
    f.field("controller", controller).field("speed", speed);
    f.method("SetTrigger", &Animator::setTrigger).method("Play", &Animator::play);
}

void installAnimatorSystem(Runtime& rt) {
    rt.installSystem(FrameStep::Animators, [](Runtime& r) {
        float dt = r.clock().deltaTime;
        for (Animator* a : r.findObjectsOfType<Animator>())
            if (a->isActiveAndEnabled()) a->advance(dt);
    });
}

}  // namespace engine
