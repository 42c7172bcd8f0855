#pragma once
// A light drawn additively over the sprites as a radial gradient, brightest at the object's
// position and fading to nothing at radius.
#include "engine/scene/component.h"

namespace engine {

class PointLight2D : public Component {
public:
    Color color;
    float intensity = 1;  // multiplies colour; 0 is off
    float radius = 1;     // world units

    void reflect(Fields& f) override {
        f.field("color", color).field("intensity", intensity).field("radius", radius);
    }
};

}  // namespace engine
