/*
 * Uploads pictures to the renderer the first time they are drawn and hands out the same texture
 * afterwards. Pictures from an asset source are keyed by source address and file and hold the
 * source only weakly; builtin ones are keyed by kind and stay until the cache is destroyed.
 * Failures are cached as null textures, so callers must check the pointer. The renderer must
 * outlive the cache.
 */
#include "engine/render/sdl_texture_cache.h"

#include "engine/core/log.h"

namespace engine {

SdlTextureCache::~SdlTextureCache() {
    for (auto& [key, entry] : pictures_)
        if (entry.texture.texture) SDL_DestroyTexture(entry.texture.texture);
    for (auto& [key, texture] : builtins_)
        if (texture.texture) SDL_DestroyTexture(texture.texture);
}

// The pitch is width times 4 because pixels are tightly packed RGBA. A failure returns a null
// texture but keeps the picture's size.
SdlTexture SdlTextureCache::upload(const Image& image, const std::string& what) {
    SdlTexture out{nullptr, static_cast<float>(image.width), static_cast<float>(image.height)};
    out.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    image.width, image.height);
    if (!out.texture ||
        SDL_UpdateTexture(out.texture, nullptr, image.rgba.data(), image.width * 4) != 0) {
        Log::error("Cannot make a texture of " + what + ": " + SDL_GetError());
        if (out.texture) SDL_DestroyTexture(out.texture);
        out.texture = nullptr;
        return out;
    }
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    return out;
}

// The returned reference stays valid until its entry is replaced here or removed by sweep(), since
// map nodes do not move.
const SdlTexture& SdlTextureCache::get(const TextureRef& ref) {
    if (!ref.source) {
        auto it = builtins_.find(ref.builtin);
        if (it == builtins_.end())
            it = builtins_.emplace(ref.builtin, upload(builtinPicture(ref.builtin), "a builtin"))
                     .first;
        return it->second;
    }
    auto key = std::make_pair(ref.source.get(), ref.file);
    auto it = pictures_.find(key);
    // An address alone does not identify a source, because a new one may be allocated where a dead
    // one was. Locking the weak pointer shows whether the entry belongs to this very source; if
    // not, its texture is destroyed and made anew.
    if (it != pictures_.end() && it->second.source.lock() == ref.source) return it->second.texture;
    if (it != pictures_.end()) {
        if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
        pictures_.erase(it);
    }
    Entry entry{ref.source, {}};
    std::string what = "'" + ref.file + "' of " + ref.source->label();
    if (auto image = ref.source->picture(ref.file))
        entry.texture = upload(*image, what);
    else
        Log::error("No picture " + what + " to draw");
    // Stored even without a texture, so a missing picture is looked up and logged once, not every
    // frame.
    return pictures_.emplace(key, std::move(entry)).first->second.texture;
}

void SdlTextureCache::sweep() {
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.source.expired()) {
            if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
            it = pictures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine
