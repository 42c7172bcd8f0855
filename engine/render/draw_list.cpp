/*
 * Gathers textured triangles into a list of draw commands and supplies small generated pictures.
 * Quads and loose triangles both go through batchFor(), which extends the last command when its
 * state matches and otherwise appends a new one, so triangles stay in the order they were added.
 */
#include "engine/render/draw_list.h"

#include <cmath>

namespace engine {
namespace {

// falloff(d): alpha at distance d in 0..1 from the centre.
template <class Falloff>
Bitmap radialPicture(int size, Falloff falloff) {
    Bitmap image(size, size);
    // Pixels count from 0, so the middle of 64 is 31.5. Dividing by 32 puts the corners at a
    // distance of about 1.39, beyond the rim, where the clamp below makes them clear.
    float centre = (static_cast<float>(size) - 1) / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) /
                      (static_cast<float>(size) / 2);
            uint8_t* p = image.pixel(x, y);
            // White everywhere; the shape is in the alpha alone.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(255 * clamp01(falloff(d))));
        }
    }
    return image;
}

}  // namespace

// The pictures are built on the first call and kept until the program exits. The disc's factor 32
// is half its size, so its alpha is 32 minus the distance in pixels, clamped: it fades over the
// last pixel only.
const Bitmap& builtinPicture(BuiltinTexture texture) {
    // A disc with a one-pixel soft rim, and a light's gradient: (1 - d)^2 looks even on screen.
    static const Bitmap disc = radialPicture(64, [](float d) { return (1 - d) * 32; });
    static const Bitmap glow = radialPicture(128, [](float d) {
        // Clamped before squaring, or a corner at d = 1.4 would come out as 0.16 instead of 0.
        float v = clamp01(1 - d);
        return v * v;
    });
    static const Bitmap solid(1, 1);
    switch (texture) {
        case BuiltinTexture::Disc:
            return disc;
        case BuiltinTexture::Glow:
            return glow;
        case BuiltinTexture::Solid:
            break;
    }
    return solid;
}

DrawTriangles& DrawList::batchFor(const TextureRef& texture, BlendMode blend,
                                  const std::optional<PixelRect>& clip) {
    // Looks at the last command only: joining an earlier batch would draw these triangles before
    // whatever was added in between.
    if (!commands.empty()) {
        if (auto* last = std::get_if<DrawTriangles>(&commands.back());
            last && last->blend == blend && last->clip == clip && last->texture == texture)
            return *last;
    }
    DrawTriangles batch;
    batch.texture = texture;
    batch.blend = blend;
    batch.clip = clip;
    commands.emplace_back(std::move(batch));
    return std::get<DrawTriangles>(commands.back());
}

void DrawList::addQuad(const TextureRef& texture, BlendMode blend,
                       const std::optional<PixelRect>& clip, const Vec2 (&corners)[4],
                       const Vec2 (&uvs)[4], Color color) {
    auto& batch = batchFor(texture, blend, clip);
    // Two triangles sharing the diagonal 0-2, so the corners must go round the quad in order.
    for (int i : {0, 1, 2, 0, 2, 3}) batch.vertices.push_back({corners[i], uvs[i], color});
}

void DrawList::addTriangles(const TextureRef& texture, BlendMode blend,
                            const std::optional<PixelRect>& clip,
                            const std::vector<DrawVertex>& tris) {
    auto& batch = batchFor(texture, blend, clip);
    batch.vertices.insert(batch.vertices.end(), tris.begin(), tris.end());
}

}  // namespace engine
