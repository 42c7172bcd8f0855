#pragma once
// Textures of pictures on one renderer, one per decoded picture: every region of an atlas draws
// from the same texture, and sources that share a picture (each template made from an archive
// gets a source of its own) share its texture. Lookups go by (AssetSource, file); an entry whose
// source has gone is dropped by sweep(), and a texture goes with the last entry that uses it.
#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

struct SdlTexture {
    SDL_Texture* texture = nullptr;  // null when the picture could not be uploaded
    float width = 0, height = 0;     // pixels, for normalising uv
    bool opaque = false;             // every pixel of the picture is: drawn without blending
    uint64_t id = 0;                 // never given twice in a process, unlike the address
};

class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer);
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    const SdlTexture& get(const TextureRef& ref);
    void sweep();
    // Textures held: one per picture in use, and the builtins.
    size_t size() const { return byImage_.size() + builtins_.size(); }

private:
    // One uploaded picture; the texture is destroyed with it.
    struct PictureTexture {
        std::weak_ptr<const Bitmap> image;
        SdlTexture texture;
        PictureTexture() = default;
        PictureTexture(const PictureTexture&) = delete;
        PictureTexture& operator=(const PictureTexture&) = delete;
        ~PictureTexture();
    };
    struct Entry {
        std::weak_ptr<AssetSource> source;
        std::shared_ptr<PictureTexture> picture;
    };
    const void* pixelsFor(const Bitmap& image, std::vector<uint8_t>& converted) const;
    static bool isOpaque(const Bitmap& image);
    SdlTexture upload(const Bitmap& image, const std::string& what);
    std::shared_ptr<PictureTexture> textureOf(const std::shared_ptr<const Bitmap>& image,
                                              const std::string& what);

    SDL_Renderer* renderer_;
    // SDL's software renderer blends 32-bit ARGB pictures onto its ARGB target on its fast
    // paths, and RGBA ones through its generic per-pixel code at about twice the cost.
    Uint32 format_ = SDL_PIXELFORMAT_RGBA32;
    std::map<std::pair<const AssetSource*, std::string>, Entry> pictures_;
    std::map<const Bitmap*, std::weak_ptr<PictureTexture>> byImage_;
    std::map<BuiltinTexture, SdlTexture> builtins_;
};

}  // namespace engine
