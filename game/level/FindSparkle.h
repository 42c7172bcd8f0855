#pragma once
// The sparkle burst where an object is found: small golden diamonds fly out from the find's
// point, past the edge of its bubble, shrinking and fading within half a second; then the burst
// removes itself. It lies on the bubble's canvas above the bubble, takes no press, and is not
// shown with reduced motion.
#include <vector>

#include "engine/scene/component.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace game {

class FindSparkle : public engine::Component {
public:
    static constexpr float kSeconds = 0.45f;
    static constexpr int kGlints = 12;
    static constexpr const char* kName = "FindSparkle";

    // A burst over the world point, as the last child of `layer` (a canvas object); nullptr with
    // reduced motion, or without a camera to place it by.
    static FindSparkle* burst(engine::GameObject& layer, engine::Vec2 worldPoint);

    void update() override;

private:
    void addGlints();
    void place(float progress);

    struct Glint {
        engine::RectTransform* rect;
        engine::Image* image;
        engine::Vec2 direction;
        float reach;  // reference pixels from the centre at the end
    };
    std::vector<Glint> glints_;
    float elapsed_ = 0;
};

}  // namespace game
