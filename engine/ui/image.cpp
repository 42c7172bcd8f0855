#include "engine/ui/image.h"

#include <nlohmann/json.hpp>

namespace engine::ui {

const SpritePicture* Image::picture() {
    return cache_.resolve(sprite, gameObject().assets(), "image '" + gameObject().name() + "'");
}

void Image::nameAssets(AssetNames& names) const {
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

}  // namespace engine::ui

namespace engine {
namespace {
constexpr const char* kFillNames[] = {"horizontal", "vertical", "radial"};
}

void FieldCodec<ui::FillMethod>::read(const Json& in, ui::FillMethod& value, LoadContext& ctx,
                                      const char* name) {
    if (in.is_string()) {
        for (int i = 0; i < 3; ++i) {
            if (in.get<std::string>() == kFillNames[i]) {
                value = static_cast<ui::FillMethod>(i);
                return;
            }
        }
    }
    detail::typeError(ctx, name, "\"horizontal\", \"vertical\" or \"radial\"");
}

void FieldCodec<ui::FillMethod>::write(Json& out, const ui::FillMethod& value, SaveContext&) {
    out = kFillNames[static_cast<int>(value)];
}

}  // namespace engine
