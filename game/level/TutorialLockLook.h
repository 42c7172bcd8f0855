#pragma once
// On a HUD button that does nothing until the first-level tutorial is done (the boosters, the
// home button): while the tutorial key is absent its pictures and labels are drawn faded, so it
// reads as disabled; a press on it says why in a toast (UIManager). Each colour is kept as the
// scene set it and given back once the tutorial is over.
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class TutorialLockLook : public engine::Component {
public:
    static constexpr float kFadedAlpha = 0.4f;  // of each colour's own alpha

    void start() override;
    void lateUpdate() override;

    bool faded() const { return faded_; }

private:
    void collect(engine::GameObject& object);
    void apply(bool faded);

    std::vector<std::pair<engine::Ref<engine::Image>, engine::Color>> images_;
    std::vector<std::pair<engine::Ref<engine::Text>, engine::Color>> texts_;
    bool faded_ = false;
};

}  // namespace game
