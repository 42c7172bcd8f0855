#pragma once
// Pictures of quads as SDL's software renderer draws them, kept while the same quads are drawn
// frame after frame (a scene at rest around what moves, the HUD). That renderer draws a blended
// triangle by sampling its texels one by one into a scratch picture of the triangle's bounding
// box and blending that in, which costs far more than the blend. A quad drawn as it was in the
// frame before is drawn from a kept picture of it instead: one blend of its box. A quad that
// changes (a zoom, a sway, a fade) is drawn as before, and gets a picture only once it has been
// drawn the same way twice. Only quads on the target get a picture, none of more than two
// targets' pixels, and all of them hold at most four targets' pixels.
#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>

namespace engine {

class SdlQuadCache {
public:
    // For a target of this size, in the renderer's pixels.
    SdlQuadCache(SDL_Renderer* renderer, int targetWidth, int targetHeight);
    ~SdlQuadCache();
    SdlQuadCache(const SdlQuadCache&) = delete;
    SdlQuadCache& operator=(const SdlQuadCache&) = delete;

    // A kept picture of six vertices (two triangles) of a texture, and where it goes.
    struct Placed {
        SDL_Texture* picture = nullptr;
        SDL_Rect box{};
        bool fillsBox = false;  // no see-through corners
    };
    // The six vertices' picture, made now when they were drawn the same way in the frame before
    // (or earlier in this one); nothing when they have none, and the caller draws them.
    // The texture's id tells it from any texture made before it at the same address.
    std::optional<Placed> pictureOf(SDL_Texture* texture, uint64_t textureId,
                                    const SDL_Vertex* six);
    // Draws a picture blended as its vertices would have been.
    void draw(const Placed& placed, SDL_BlendMode blend);
    // Ends a frame: the pictures none of its quads used are dropped.
    void endFrame();
    size_t pictureCount() const;

private:
    // The texture and the vertices moved to their bounding box's whole-pixel corner.
    struct Key {
        uint64_t textureId = 0;
        std::array<SDL_Vertex, 6> vertices{};
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    struct Kept {
        SDL_Texture* picture = nullptr;
        int width = 0, height = 0;
        uint64_t lastFrame = 0;
    };
    SDL_Texture* makePicture(SDL_Texture* texture, const Key& key, int width, int height);
    void drop(Kept& kept);

    SDL_Renderer* renderer_;
    SDL_Rect target_;
    size_t pixelLimit_;
    size_t pixels_ = 0;  // of the pictures kept
    uint64_t frame_ = 1;
    std::unordered_map<Key, Kept, KeyHash> kept_;
};

}  // namespace engine
