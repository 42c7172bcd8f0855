/*
 * Connects an image component to its sprite asset and to scene files: it resolves the picture
 * through a cache, reports the sprite's name among the assets it uses, and reads and writes its
 * fields.
 */
#include "engine/ui/image.h"

#include "engine/scene/enum_names.h"

namespace engine {

const SpritePicture* Image::picture() {
    // The last argument carries the object's name, which identifies this image to the resolver.
    return cache_.resolve(sprite, gameObject().assets(), "image '" + gameObject().name() + "'");
}

void Image::nameAssets(AssetNames& names) const {
    // An image without a sprite is valid and adds no name to the list.
    if (!sprite.empty()) names.pictures.push_back(sprite);
}

void Image::reflect(Fields& f) {
    f.field("sprite", sprite)
        .field("color", color)
        .field("fillAmount", fillAmount)
        .field("fillMethod", fillMethod)
        .field("raycastTarget", raycastTarget)
        .field("sliceBorder", sliceBorder)
        .field("overhang", overhang);
}

namespace {
constexpr const char* kFillNames[] = {"horizontal", "vertical", "radial"};
}

void FieldCodec<FillMethod>::read(const Json& in, FillMethod& value, LoadContext& ctx,
                                  const char* name) {
    detail::readEnumName(in, value, kFillNames, ctx, name,
                         "\"horizontal\", \"vertical\" or \"radial\"");
}

void FieldCodec<FillMethod>::write(Json& out, const FillMethod& value, SaveContext&) {
    detail::writeEnumName(out, value, kFillNames);
}

}  // namespace engine
