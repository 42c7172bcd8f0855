#pragma once
// Textures of pictures on one renderer, one per (AssetSource, file): every region of an atlas
// draws from the same texture. An entry whose source has gone is dropped by sweep().
#include <SDL.h>

#include <map>
#include <memory>
#include <string>
#include <utility>

#include "engine/render/draw_list.h"

namespace engine {

struct SdlTexture {
    SDL_Texture* texture = nullptr;  // null when the picture could not be uploaded
    float width = 0, height = 0;     // pixels, for normalising uv
};

class SdlTextureCache {
public:
    explicit SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlTextureCache();
    SdlTextureCache(const SdlTextureCache&) = delete;
    SdlTextureCache& operator=(const SdlTextureCache&) = delete;

    const SdlTexture& get(const TextureRef& ref);
    void sweep();
    size_t size() const { return pictures_.size() + builtins_.size(); }

private:
    struct Entry {
        std::weak_ptr<AssetSource> source;
        SdlTexture texture;
    };
    SdlTexture upload(const Image& image, const std::string& what);

    SDL_Renderer* renderer_;
    std::map<std::pair<const AssetSource*, std::string>, Entry> pictures_;
    std::map<BuiltinTexture, SdlTexture> builtins_;
};

}  // namespace engine
