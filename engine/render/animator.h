#pragma once
// Plays the clips of a controller file (see animation_clip.h) on its object and descendants,
// after the frame's update() calls. Triggers set by game code are consumed by the next step:
// the clip they name starts from its beginning.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/animation_clip.h"
#include "engine/scene/component.h"

namespace engine {

class Runtime;

class Animator : public Component {
public:
    std::string controller;  // text name of the controller file in the object's AssetSource
    float speed = 1;         // multiplies game time

    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    // Starts a clip from its beginning; an unknown name logs an error and changes nothing.
    void play(const std::string& clip);
    const std::string& currentClip() const { return current_ ? current_->name : empty_; }
    float clipTime() const { return time_; }  // seconds into the current clip

    // Advances by seconds of game time and writes the sampled values.
    void advance(float seconds);

    void awake() override;
    void reflect(Fields& f) override;

private:
    void apply();
    void bindTargets();

    std::shared_ptr<const AnimatorController> controller_;
    const AnimationClip* current_ = nullptr;
    std::vector<Ref<GameObject>> targets_;  // per track of the current clip; empty when missing
    std::set<std::string, std::less<>> triggers_;
    float time_ = 0;
    static inline const std::string empty_;
};

// Fills the runtime's Animators slot: advances every active Animator.
void installAnimatorSystem(Runtime& rt);

}  // namespace engine
