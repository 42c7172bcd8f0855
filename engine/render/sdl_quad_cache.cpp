/*
 * Keeps rendered copies of quads that hold still and blends those in instead of rasterising their
 * triangles again. For each quad the caller asks pictureOf(), then hands the result to draw() or,
 * when there is none, draws the vertices itself; endFrame() closes the frame. An entry in kept_
 * starts without a picture and only records that the quad was drawn; finding it again is what
 * leads to makePicture(). pixels_ has to rise and fall with the pictures, since it decides whether
 * another one fits.
 */
#include "engine/render/sdl_quad_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// The whole-pixel box around the vertices.
SDL_Rect boxOf(const SDL_Vertex* six) {
    float x0 = six[0].position.x, y0 = six[0].position.y, x1 = x0, y1 = y0;
    for (int i = 1; i < 6; ++i) {
        x0 = std::min(x0, six[i].position.x);
        y0 = std::min(y0, six[i].position.y);
        x1 = std::max(x1, six[i].position.x);
        y1 = std::max(y1, six[i].position.y);
    }
    // Far off the target a box is not worth a picture; the bounds also keep the casts defined.
    constexpr float kReach = 1 << 20;
    // The test is negated so that a NaN in the first vertex, which min and max do not replace,
    // also gives the empty box. An empty box intersects nothing, so pictureOf() turns such a quad
    // away.
    if (!(x0 > -kReach && y0 > -kReach && x1 < kReach && y1 < kReach)) return {0, 0, 0, 0};
    // Rounding outwards takes in partly covered pixels: x from 10.25 to 20.5 gives left 10 and
    // width 21 - 10 = 11.
    const int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    return {left, top, static_cast<int>(std::ceil(x1)) - left,
            static_cast<int>(std::ceil(y1)) - top};
}

// An upright quad on whole pixels fills its box: its picture has no see-through corners.
bool fillsItsBox(const SDL_Vertex* six, const SDL_Rect& box) {
    // Exact comparison works because whole numbers within kReach have exact floats. An edge at
    // 20.5 lies inside a box that ends at 21, so that quad does not fill it.
    return std::all_of(six, six + 6, [&](const SDL_Vertex& v) {
        return (v.position.x == static_cast<float>(box.x) ||
                v.position.x == static_cast<float>(box.x + box.w)) &&
               (v.position.y == static_cast<float>(box.y) ||
                v.position.y == static_cast<float>(box.y + box.h));
    });
}

}  // namespace

// Compares bytes because KeyHash hashes bytes, so equal keys hash alike. 0.0 and -0.0 count as
// different, which only costs a second entry.
bool SdlQuadCache::Key::operator==(const Key& other) const {
    return textureId == other.textureId &&
           std::memcmp(vertices.data(), other.vertices.data(), sizeof(vertices)) == 0;
}

size_t SdlQuadCache::KeyHash::operator()(const Key& key) const {
    // FNV-1a over the texture's address and the vertices' bytes.
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&](const void* data, size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    };
    mix(&key.textureId, sizeof(key.textureId));
    mix(key.vertices.data(), sizeof(key.vertices));
    return static_cast<size_t>(hash);
}

// A negative size counts as zero, or the cast to size_t would turn it into a huge limit. A
// 1280x720 target has 921,600 pixels, so the limit is 3,686,400.
SdlQuadCache::SdlQuadCache(SDL_Renderer* renderer, int targetWidth, int targetHeight)
    : renderer_(renderer),
      target_{0, 0, targetWidth, targetHeight},
      pixelLimit_(4 * static_cast<size_t>(std::max(targetWidth, 0)) *
                  static_cast<size_t>(std::max(targetHeight, 0))) {}

// Has to run before the renderer is destroyed, because SDL frees a renderer's textures along with
// it.
SdlQuadCache::~SdlQuadCache() {
    for (auto& [key, kept] : kept_) drop(kept);
}

std::optional<SdlQuadCache::Placed> SdlQuadCache::pictureOf(SDL_Texture* texture,
                                                            uint64_t textureId,
                                                            const SDL_Vertex* six) {
    const SDL_Rect box = boxOf(six);
    const bool onTarget = SDL_HasIntersection(&box, &target_) == SDL_TRUE;
    const size_t area = static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
    // Turned away before the lookup, so such quads leave no entry behind.
    if (!onTarget || area > pixelLimit_ / 2) return std::nullopt;
    Key key{textureId, {}};
    for (int i = 0; i < 6; ++i) {
        // Relative vertices let a quad that moves by whole pixels keep its picture: 10.25 and
        // 13.25 both become 0.25. They are also the coordinates makePicture() draws at, with the
        // box's corner at the picture's origin.
        key.vertices[i] = six[i];
        key.vertices[i].position.x -= static_cast<float>(box.x);
        key.vertices[i].position.y -= static_cast<float>(box.y);
    }
    auto [it, inserted] = kept_.try_emplace(key);
    Kept& kept = it->second;
    // A quad not drawn in the frame before was dropped at its end: found, it was drawn alike.
    const bool heldStill = !inserted;
    kept.lastFrame = frame_;
    // A picture that could not be made, for lack of room or an SDL failure, is tried again at each
    // later draw while the quad holds still.
    if (!kept.picture && heldStill) {
        kept.picture = makePicture(texture, key, box.w, box.h);
        if (kept.picture) {
            kept.width = box.w;
            kept.height = box.h;
            pixels_ += static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
        }
    }
    if (!kept.picture) return std::nullopt;
    return Placed{kept.picture, box, fillsItsBox(six, box)};
}

void SdlQuadCache::draw(const Placed& placed, SDL_BlendMode blend) {
    // Outside its quad the picture is see-through: unblended, it would clear its corners.
    const SDL_BlendMode copyBlend =
        blend == SDL_BLENDMODE_NONE && !placed.fillsBox ? SDL_BLENDMODE_BLEND : blend;
    // Set at each draw because the blend mode is not part of the key: one picture can serve draws
    // with different modes.
    SDL_SetTextureBlendMode(placed.picture, copyBlend);
    SDL_RenderCopy(renderer_, placed.picture, nullptr, &placed.box);
}

// The texels as the renderer samples them, times the vertices' colours, unblended onto clear
// pixels: what it blends in for each triangle.
SDL_Texture* SdlQuadCache::makePicture(SDL_Texture* texture, const Key& key, int width,
                                       int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The min keeps the unsigned subtraction from wrapping below zero. With a limit of 3,686,400
    // and 3,000,000 pixels held, a picture of up to 686,400 still fits.
    if (pixels > pixelLimit_ - std::min(pixels_, pixelLimit_)) return nullptr;
    SDL_Texture* picture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture) return nullptr;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_BlendMode textureBlend = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &textureBlend);
    bool made = SDL_SetRenderTarget(renderer_, picture) == 0;
    if (made) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        SDL_RenderClear(renderer_);
        // Unblended, the texels keep their own alpha, and draw() applies it once. Blending here as
        // well would apply it twice. The caller's mode is put back afterwards, since the texture
        // is also drawn directly.
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        made = SDL_RenderGeometry(renderer_, texture, key.vertices.data(), 6, nullptr, 0) == 0;
        SDL_SetTextureBlendMode(texture, textureBlend);
    }
    // Back on the frame, whose viewport and clip SDL restores.
    SDL_SetRenderTarget(renderer_, target);
    if (made) return picture;
    SDL_DestroyTexture(picture);
    return nullptr;
}

// Frees the picture and gives its pixels back to the limit, using the size recorded when it was
// made. The entry itself stays; endFrame() erases it.
void SdlQuadCache::drop(Kept& kept) {
    if (!kept.picture) return;
    SDL_DestroyTexture(kept.picture);
    kept.picture = nullptr;
    pixels_ -= static_cast<size_t>(kept.width) * static_cast<size_t>(kept.height);
}

void SdlQuadCache::endFrame() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        // Compared before frame_ advances: a quad last drawn in frame 5 survives the end of frame
        // 5 and is dropped at the end of frame 6. A Placed must not be drawn after its picture is
        // dropped.
        if (it->second.lastFrame == frame_) {
            ++it;
            continue;
        }
        drop(it->second);
        it = kept_.erase(it);
    }
    ++frame_;
}

// Entries still waiting for a second draw have no picture and are not counted.
size_t SdlQuadCache::pictureCount() const {
    return static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const auto& e) { return e.second.picture; }));
}

}  // namespace engine
