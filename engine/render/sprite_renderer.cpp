/*
 * Works out which picture a sprite shows and the area it covers in the world. Each step builds on
 * the one before: picture() resolves the name, size() scales it to units, worldCorners() places it
 * and bounds() encloses it.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

namespace engine {

const SpritePicture* SpriteRenderer::picture() {
    return cache_.resolve(sprite, gameObject().assets(), "'" + gameObject().name() + "'");
}

// A 250x100 picture measures 2.5 by 1 units. Without a picture the size is zero and the corners
// fall together.
Vec2 SpriteRenderer::size() {
    const SpritePicture* p = picture();
    return p ? p->sizeInPixels() / kPixelsPerUnit : Vec2{};
}

std::array<Vec2, 4> SpriteRenderer::worldCorners() {
    Vec2 half = size() / 2;
    const GameObject& go = gameObject();
    return {go.transformPoint({-half.x, -half.y}), go.transformPoint({half.x, -half.y}),
            go.transformPoint({half.x, half.y}), go.transformPoint({-half.x, half.y})};
}

Rect SpriteRenderer::bounds() {
    auto corners = worldCorners();
    // Starting from a real corner keeps the origin out of the box.
    Vec2 lo = corners[0], hi = corners[0];
    for (Vec2 c : corners) {
        lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
        hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SpriteRenderer::reflect(Fields& f) {
    f.field("sprite", sprite)
        .field("color", color)
        .field("flipX", flipX)
        .field("sortingLayer", sortingLayer)
        .field("sortingOrder", sortingOrder);
}

void SpriteRenderer::nameAssets(AssetNames& names) const {
    // An empty name means no picture, so there is nothing to list.
    if (!sprite.empty()) names.pictures.push_back(sprite);
}

}  // namespace engine
