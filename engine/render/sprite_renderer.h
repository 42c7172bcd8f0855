#pragma once
// A picture drawn in the world at its object's transform, centred on the object's position,
// 100 pixels to a world unit.
#include <array>
#include <string>

#include "engine/render/sorting_layer.h"
#include "engine/render/sprite_picture.h"
#include "engine/scene/component.h"

namespace engine {

class SpriteRenderer : public Component {
public:
    std::string sprite;  // picture name, see sprite_picture.h; empty draws nothing
    Color color;         // multiplies the picture; alpha 0 hides it
    bool flipX = false;
    SortingLayer sortingLayer;
    int sortingOrder = 0;  // within the layer; higher draws later

    // World units before the object's scale; zero when the picture cannot be resolved.
    Vec2 size();
    // World-space axis-aligned box around the transformed picture.
    Rect bounds();
    // The picture's corners in world space: lower-left, lower-right, upper-right, upper-left.
    std::array<Vec2, 4> worldCorners();
    const SpritePicture* picture();

    void reflect(Fields& f) override;
    void nameAssets(AssetNames& names) const override;

private:
    SpritePictureCache cache_;
};

}  // namespace engine
