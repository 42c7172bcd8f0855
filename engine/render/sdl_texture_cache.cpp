/*
 * Uploads pictures to one renderer and hands out the resulting textures. get() looks up the source
 * and file, and on a miss decodes the picture and passes it to textureOf(), which reuses the
 * texture of an identical bitmap or calls upload(). Entries in pictures_ share ownership of a
 * texture, while byImage_ and the links to sources and bitmaps are weak, so the cache keeps
 * neither alive. sweep() has to be called from time to time to release what has expired.
 */
#include "engine/render/sdl_texture_cache.h"

#include "engine/core/log.h"

namespace engine {

SdlTextureCache::PictureTexture::~PictureTexture() {
    if (texture.texture) SDL_DestroyTexture(texture.texture);
}

// The renderer must still exist here. Builtins are plain values without an owning PictureTexture,
// so their textures are destroyed by hand.
SdlTextureCache::~SdlTextureCache() {
    pictures_.clear();
    for (auto& [key, texture] : builtins_)
        if (texture.texture) SDL_DestroyTexture(texture.texture);
}

SdlTextureCache::SdlTextureCache(SDL_Renderer* renderer) : renderer_(renderer) {
    SDL_RendererInfo info;
    // When the renderer cannot be queried, the format stays RGBA.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE))
        format_ = SDL_PIXELFORMAT_ARGB8888;
}

// The picture's pixels in the texture's format: as they are for RGBA, else converted.
const void* SdlTextureCache::pixelsFor(const Bitmap& image, std::vector<uint8_t>& converted) const {
    // The result points into either the image or converted, so both must outlive its use. Both
    // formats take 4 bytes per pixel, so size and pitch stay the same.
    if (format_ == SDL_PIXELFORMAT_RGBA32) return image.rgba.data();
    converted.resize(image.rgba.size());
    const int pitch = image.width * 4;
    if (SDL_ConvertPixels(image.width, image.height, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                          pitch, format_, converted.data(), pitch) != 0)
        return nullptr;
    return converted.data();
}

// Alpha is the fourth byte of each pixel, so the scan reads bytes 3, 7, 11 and so on. It needs the
// original RGBA bytes, not the converted ones. An empty picture does not count as opaque.
bool SdlTextureCache::isOpaque(const Bitmap& image) {
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return false;
    return !image.rgba.empty();
}

SdlTexture SdlTextureCache::upload(const Bitmap& image, const std::string& what) {
    SdlTexture out{nullptr, static_cast<float>(image.width), static_cast<float>(image.height)};
    out.texture =
        SDL_CreateTexture(renderer_, format_, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    std::vector<uint8_t> converted;
    const void* pixels = pixelsFor(image, converted);
    // On failure the result keeps its size but has a null texture and id 0.
    if (!out.texture || !pixels ||
        SDL_UpdateTexture(out.texture, nullptr, pixels, image.width * 4) != 0) {
        Log::error("Cannot make a texture of " + what + ": " + SDL_GetError());
        if (out.texture) SDL_DestroyTexture(out.texture);
        out.texture = nullptr;
        return out;
    }
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    out.opaque = isOpaque(image);
    // Shared by the caches of the whole process. Ids start at 1, leaving 0 for textures that were
    // not uploaded.
    static uint64_t lastId = 0;
    out.id = ++lastId;
    return out;
}

// The reference points into the cache, so it should not be held across a sweep(). Failures are
// cached as well, so an error is logged once per source and file rather than at each draw.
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
    if (it != pictures_.end() && it->second.source.lock() == ref.source)
        return it->second.picture->texture;
    // The old entry has to go first, because emplace() would leave it in place.
    if (it != pictures_.end()) pictures_.erase(it);  // a new source at a freed one's address
    std::string what = "'" + ref.file + "' of " + ref.source->label();
    auto image = ref.source->picture(ref.file);
    if (!image) Log::error("No picture " + what + " to draw");
    Entry entry{ref.source, textureOf(image, what)};
    return pictures_.emplace(key, std::move(entry)).first->second.picture->texture;
}

std::shared_ptr<SdlTextureCache::PictureTexture> SdlTextureCache::textureOf(
    const std::shared_ptr<const Bitmap>& image, const std::string& what) {
    auto picture = std::make_shared<PictureTexture>();
    if (!image) return picture;  // draws nothing, and is asked for again with a new source
    // A new bitmap can sit at a freed one's address, so a match also needs the remembered bitmap
    // to be alive and the same one.
    if (auto known = byImage_.find(image.get()); known != byImage_.end())
        if (auto shared = known->second.lock(); shared && shared->image.lock() == image)
            return shared;
    picture->image = image;
    picture->texture = upload(*image, what);
    // Assignment, unlike emplace(), replaces an expired record under the same address.
    byImage_[image.get()] = picture;
    return picture;
}

void SdlTextureCache::sweep() {
    // Sources go first: erasing their entries releases the textures, so byImage_ can forget them
    // in the same sweep.
    std::erase_if(pictures_, [](const auto& entry) { return entry.second.source.expired(); });
    std::erase_if(byImage_, [](const auto& entry) { return entry.second.expired(); });
}

}  // namespace engine
