#pragma once
// What a frame draws, in order, free of SDL: textured triangles and text lines in target pixels
// (origin at the top-left, y down, as the window and screenshots are). The front end turns each
// command into one SDL call; consecutive quads of one texture merge into one command, which is
// why pictures drawn together should come from one atlas.
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/bitmap.h"
#include "engine/core/math.h"
#include "engine/scene/asset_source.h"
#include "engine/ui/font_face.h"

namespace engine {

// Textures the front end makes itself. Solid draws untextured.
enum class BuiltinTexture { Solid, Disc, Glow };

struct TextureRef {
    std::shared_ptr<AssetSource> source;  // null for builtin textures
    std::string file;
    BuiltinTexture builtin = BuiltinTexture::Solid;
    bool operator==(const TextureRef& o) const {
        return source == o.source && builtin == o.builtin && file == o.file;
    }
};

// The picture of a builtin texture (Disc, Glow): white with alpha falling off from the centre.
const Bitmap& builtinPicture(BuiltinTexture texture);

enum class BlendMode { Alpha, Additive };

struct DrawVertex {
    Vec2 position;  // target pixels, top-left origin
    Vec2 uv;        // texture pixels
    Color color;
    constexpr bool operator==(const DrawVertex&) const = default;
};

struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;  // top-left origin
    constexpr bool operator==(const PixelRect&) const = default;
};

struct DrawTriangles {
    TextureRef texture;
    BlendMode blend = BlendMode::Alpha;
    std::optional<PixelRect> clip;
    std::vector<DrawVertex> vertices;  // three per triangle
    bool operator==(const DrawTriangles&) const = default;
};

struct DrawText {
    std::string line;  // UTF-8, one line
    int pixelSize = 16;
    FontFace face = FontFace::Text;
    Color color;
    Vec2 topLeft;  // target pixels
    std::optional<PixelRect> clip;
    bool operator==(const DrawText&) const = default;
};

using DrawCommand = std::variant<DrawTriangles, DrawText>;

class DrawList {
public:
    Color clearColor{0, 0, 0, 1};
    std::vector<DrawCommand> commands;

    // corners: top-left, top-right, bottom-right, bottom-left on the target; uvs likewise.
    void addQuad(const TextureRef& texture, BlendMode blend, const std::optional<PixelRect>& clip,
                 const Vec2 (&corners)[4], const Vec2 (&uvs)[4], Color color);
    void addTriangles(const TextureRef& texture, BlendMode blend,
                      const std::optional<PixelRect>& clip, const std::vector<DrawVertex>& tris);
    void addText(DrawText text) { commands.emplace_back(std::move(text)); }
    void clear() { commands.clear(); }
    // Two lists are equal when they would draw the same pixels command by command.
    bool operator==(const DrawList&) const = default;

private:
    DrawTriangles& batchFor(const TextureRef& texture, BlendMode blend,
                            const std::optional<PixelRect>& clip);
};

}  // namespace engine
