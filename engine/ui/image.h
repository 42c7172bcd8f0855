#pragma once
// A UI picture (or a plain panel when it names no picture) stretched over its RectTransform.
// A sliced picture keeps its `sliceBorder` edges at their own size and stretches only its middle,
// so one small rounded panel picture serves panels of every size; `overhang` lets the picture
// reach past the rectangle (for the shadow drawn in it) while hits and children keep the
// rectangle. (The decoded pixels of a picture are an engine::Bitmap.)
#include <string>

#include "engine/render/sprite_picture.h"
#include "engine/scene/component.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial };

class Image : public Component {
public:
    std::string sprite;  // picture name, see sprite_picture.h; empty draws a plain panel
    Color color;
    float fillAmount = 1;  // 0..1 of the picture shown
    // Horizontal fills from the left, Vertical from the bottom, Radial clockwise from the top.
    FillMethod fillMethod = FillMethod::Horizontal;
    bool raycastTarget = true;  // takes pointer hits (and so hides what lies below)
    // Picture pixels at each edge drawn unstretched, one picture pixel to a reference pixel;
    // 0 stretches the whole picture. Only a full fill is sliced.
    float sliceBorder = 0;
    float overhang = 0;  // reference pixels the picture reaches past the rectangle on every side

    const SpritePicture* picture();

    void reflect(Fields& f) override;
    void nameAssets(AssetNames& names) const override;

private:
    SpritePictureCache cache_;
};

template <>
struct FieldCodec<FillMethod> {
    // "horizontal", "vertical" or "radial"
    static void read(const Json& in, FillMethod& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const FillMethod& value, SaveContext&);
};

}  // namespace engine
