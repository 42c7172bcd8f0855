#include "engine/render/sdl_quad_cache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// Where six vertices lie: their bounds, and whether they are the corners of an upright rectangle.
struct QuadBounds {
    float x0, y0, x1, y1;
    bool upright;
};

QuadBounds boundsOf(const SDL_Vertex* six) {
    QuadBounds b{six[0].position.x, six[0].position.y, six[0].position.x, six[0].position.y, false};
    for (int i = 1; i < 6; ++i) {
        b.x0 = std::min(b.x0, six[i].position.x);
        b.y0 = std::min(b.y0, six[i].position.y);
        b.x1 = std::max(b.x1, six[i].position.x);
        b.y1 = std::max(b.y1, six[i].position.y);
    }
    b.upright = std::all_of(six, six + 6, [&](const SDL_Vertex& v) {
        return (v.position.x == b.x0 || v.position.x == b.x1) &&
               (v.position.y == b.y0 || v.position.y == b.y1);
    });
    return b;
}

// The whole pixels a picture of the quad covers. The corner is the bounds' corner rounded toward
// zero, as SDL places an upright quad, so that the picture's pixels land where SDL draws them.
SDL_Rect boxOf(const QuadBounds& b) {
    // Far off the target a box is not worth a picture; the bounds also keep the casts defined.
    constexpr float kReach = 1 << 20;
    if (!(b.x0 > -kReach && b.y0 > -kReach && b.x1 < kReach && b.y1 < kReach)) return {0, 0, 0, 0};
    const int left = static_cast<int>(b.x0), top = static_cast<int>(b.y0);
    return {left, top, static_cast<int>(std::ceil(b.x1)) - left,
            static_cast<int>(std::ceil(b.y1)) - top};
}

// An upright quad on whole pixels fills its box: its picture has no see-through corners.
bool fillsItsBox(const QuadBounds& b, const SDL_Rect& box) {
    return b.upright && b.x0 == static_cast<float>(box.x) && b.y0 == static_cast<float>(box.y) &&
           b.x1 == static_cast<float>(box.x + box.w) && b.y1 == static_cast<float>(box.y + box.h);
}

bool liesWithin(const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

}  // namespace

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

SdlQuadCache::SdlQuadCache(SDL_Renderer* renderer, int targetWidth, int targetHeight)
    : renderer_(renderer),
      target_{0, 0, targetWidth, targetHeight},
      pixelLimit_(4 * static_cast<size_t>(std::max(targetWidth, 0)) *
                  static_cast<size_t>(std::max(targetHeight, 0))) {}

SdlQuadCache::~SdlQuadCache() {
    for (auto& [key, kept] : kept_) drop(kept);
}

std::optional<SdlQuadCache::Placed> SdlQuadCache::pictureOf(SDL_Texture* texture,
                                                            uint64_t textureId,
                                                            const SDL_Vertex* six) {
    const QuadBounds bounds = boundsOf(six);
    const SDL_Rect box = boxOf(bounds);
    if (!worthAPicture(box, bounds.upright)) return std::nullopt;
    Key key{textureId, {}};
    for (int i = 0; i < 6; ++i) {
        key.vertices[i] = six[i];
        key.vertices[i].position.x -= static_cast<float>(box.x);
        key.vertices[i].position.y -= static_cast<float>(box.y);
    }
    auto [it, inserted] = kept_.try_emplace(key);
    Kept& kept = it->second;
    // A quad not drawn in the frame before was dropped at its end: found, it was drawn alike.
    const bool heldStill = !inserted;
    kept.lastFrame = frame_;
    if (!kept.picture && heldStill) {
        kept.picture = makePicture(texture, key, box.w, box.h);
        if (kept.picture) {
            kept.width = box.w;
            kept.height = box.h;
            pixels_ += static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
        }
    }
    if (!kept.picture) return std::nullopt;
    return Placed{kept.picture, box, fillsItsBox(bounds, box)};
}

bool SdlQuadCache::worthAPicture(const SDL_Rect& box, bool upright) const {
    const size_t area = static_cast<size_t>(box.w) * static_cast<size_t>(box.h);
    if (box.w <= 0 || box.h <= 0 || area > pixelLimit_ / 2) return false;
    // What the clip leaves of the target; a clip round the whole target cuts nothing.
    SDL_Rect drawn = target_;
    if (SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer_, &clip);
        if (SDL_IntersectRect(&clip, &target_, &drawn) != SDL_TRUE) return false;
    }
    if (SDL_HasIntersection(&box, &drawn) != SDL_TRUE) return false;
    if (liesWithin(box, drawn)) return true;
    // SDL samples a quad cut by a clip from where the clip cuts it, and a turned quad cut by the
    // target's left or top edge from that edge, so a picture of the whole quad would lie a texel
    // off there. Past the target's other edges, and an upright quad past any (the background),
    // are sampled alike.
    if (!SDL_RectEquals(&drawn, &target_)) return false;
    return upright || (box.x >= 0 && box.y >= 0);
}

void SdlQuadCache::draw(const Placed& placed, SDL_BlendMode blend) {
    // Outside its quad the picture is see-through: unblended, it would clear its corners.
    const SDL_BlendMode copyBlend =
        blend == SDL_BLENDMODE_NONE && !placed.fillsBox ? SDL_BLENDMODE_BLEND : blend;
    SDL_SetTextureBlendMode(placed.picture, copyBlend);
    SDL_RenderCopy(renderer_, placed.picture, nullptr, &placed.box);
}

// The texels as the renderer samples them, times the vertices' colours, unblended onto clear
// pixels: what it blends in for each triangle.
SDL_Texture* SdlQuadCache::makePicture(SDL_Texture* texture, const Key& key, int width,
                                       int height) {
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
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

void SdlQuadCache::drop(Kept& kept) {
    if (!kept.picture) return;
    SDL_DestroyTexture(kept.picture);
    kept.picture = nullptr;
    pixels_ -= static_cast<size_t>(kept.width) * static_cast<size_t>(kept.height);
}

void SdlQuadCache::endFrame() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second.lastFrame == frame_) {
            ++it;
            continue;
        }
        drop(it->second);
        it = kept_.erase(it);
    }
    ++frame_;
}

size_t SdlQuadCache::pictureCount() const {
    return static_cast<size_t>(
        std::count_if(kept_.begin(), kept_.end(), [](const auto& e) { return e.second.picture; }));
}

}  // namespace engine
