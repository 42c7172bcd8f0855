#include "engine/ui/ui_composer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/text_scale.h"
#include "engine/ui/ui_tree.h"

namespace engine {
namespace {

constexpr float kTau = 6.2831853f;

float screenHeight() {
    return static_cast<float>(Screen::height());
}

// Bottom-left screen point to top-left target pixels.
Vec2 toTarget(Vec2 p) {
    return {p.x, screenHeight() - p.y};
}

// Rounds outwards so that partly covered pixels stay visible. On a screen 100 high, a clip at x
// 10.4, y 5.5, 20.2 wide and 10 high becomes x 10 to 31 and rows 84 to 95. No clip stays no clip,
// which differs from an empty one.
std::optional<PixelRect> toPixelClip(const std::optional<Rect>& clip) {
    if (!clip) return std::nullopt;
    int x0 = static_cast<int>(std::floor(clip->x));
    int x1 = static_cast<int>(std::ceil(clip->x + clip->w));
    int top = static_cast<int>(std::floor(screenHeight() - (clip->y + clip->h)));
    int bottom = static_cast<int>(std::ceil(screenHeight() - clip->y));
    return PixelRect{x0, top, x1 - x0, bottom - top};
}

// Maps points of a screen rectangle onto a picture region (uv in texture pixels, top-left).
struct UvMap {
    Rect rect;
    Rect uv;  // x, y: top-left of the region; w, h: its size
    Vec2 operator()(Vec2 p) const {
        // A rectangle without width or height maps to 0 here instead of dividing by zero.
        float u = rect.w > 0 ? (p.x - rect.x) / rect.w : 0;
        // Screen y grows upwards and texture y downwards, hence the 1 minus: the top edge gives v
        // 0, the region's first row.
        float v = rect.h > 0 ? 1 - (p.y - rect.y) / rect.h : 0;
        return {uv.x + u * uv.w, uv.y + v * uv.h};
    }
};

// A turn of the object about the view axis, counter-clockwise on screen as in the world.
struct Turn {
    Vec2 centre;
    float degrees = 0;
    // Must be applied before toTarget(): flipping y first would reverse the direction of the turn.
    Vec2 operator()(Vec2 p) const {
        if (degrees == 0) return p;
        const float radians = degrees * kTau / 360;
        const float c = std::cos(radians), s = std::sin(radians);
        const Vec2 d = p - centre;
        return centre + Vec2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
};

// The uvs come from the unturned corners, so the picture turns along with the rectangle. The map
// may span a larger rectangle than r, in which case r shows only its part of the picture.
void addRect(DrawList& out, const TextureRef& tex, const std::optional<PixelRect>& clip,
             const Rect& r, const UvMap& map, Color color, const Turn& turn = {}) {
    Vec2 bl{r.x, r.y}, br{r.x + r.w, r.y}, tr{r.x + r.w, r.y + r.h}, tl{r.x, r.y + r.h};
    const Vec2 corners[4] = {toTarget(turn(tl)), toTarget(turn(tr)), toTarget(turn(br)),
                             toTarget(turn(bl))};
    const Vec2 uvs[4] = {map(tl), map(tr), map(br), map(bl)};
    out.addQuad(tex, BlendMode::Alpha, clip, corners, uvs, color);
}

// Nine pieces: the corners at their picture size, the edges stretched along, the middle both
// ways. `border` is in target pixels, `uvBorder` in picture pixels; a rectangle narrower than two
// borders shrinks them alike.
void addSliced(DrawList& out, const TextureRef& tex, const std::optional<PixelRect>& clip,
               const Rect& r, const Rect& uv, float border, float uvBorder, Color color,
               const Turn& turn) {
    border = std::min({border, r.w / 2, r.h / 2});
    uvBorder = std::min({uvBorder, uv.w / 2, uv.h / 2});
    const float xs[4] = {r.x, r.x + border, r.x + r.w - border, r.x + r.w};
    const float ys[4] = {r.y, r.y + border, r.y + r.h - border, r.y + r.h};
    const float us[4] = {uv.x, uv.x + uvBorder, uv.x + uv.w - uvBorder, uv.x + uv.w};
    // Picture rows run top-down, screen rows bottom-up.
    const float vs[4] = {uv.y + uv.h, uv.y + uv.h - uvBorder, uv.y + uvBorder, uv.y};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (piece.w <= 0 || piece.h <= 0) continue;
            const UvMap map{piece,
                            {us[col], vs[row + 1], us[col + 1] - us[col], vs[row] - vs[row + 1]}};
            addRect(out, tex, clip, piece, map, color, turn);
        }
}

// A scene file's overhang, kept to what a shadow needs: a negative or non-finite one is none,
// and none reaches further than a screen is tall.
float sliceOverhang(float overhang) {
    constexpr float kMaxSliceOverhang = 720;  // reference pixels
    return std::isfinite(overhang) ? std::clamp(overhang, 0.0f, kMaxSliceOverhang) : 0;
}

// The point of the rectangle's edge in the direction `angle` (radians clockwise from up).
Vec2 edgePoint(const Rect& r, float angle) {
    Vec2 c = r.center();
    Vec2 d{std::sin(angle), std::cos(angle)};
    float hw = r.w / 2, hh = r.h / 2;
    // Takes the nearer of the vertical and horizontal edges along d. A direction almost parallel
    // to an edge pair gets a huge distance, so the other pair decides. For a 40 by 20 rectangle
    // and angle 0 this is 10, the middle of the top edge.
    float t = std::min(std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f,
                       std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f);
    return c + d * t;
}

// Draws a clockwise fan from the top around the centre. For a 40 by 20 rectangle filled to 0.25,
// end is about 1.571 and the first corner about 1.107, so the angles 0, 1.107 and 1.571 give two
// triangles.
void addRadial(DrawList& out, const TextureRef& tex, const std::optional<PixelRect>& clip,
               const Rect& r, const UvMap& map, Color color, float fill) {
    float end = fill * kTau;
    float corner = std::atan2(r.w / 2, r.h / 2);
    // Fan edges end on the rectangle's corners, so each triangle's outer side lies on one edge.
    std::vector<float> angles{0};
    // The corners are listed clockwise, which keeps the angles ascending. The strict comparison
    // avoids an empty triangle when the fill ends exactly on a corner.
    for (float a : {corner, kTau / 2 - corner, kTau / 2 + corner, kTau - corner})
        if (a < end) angles.push_back(a);
    angles.push_back(end);
    Vec2 centre = r.center();
    std::vector<DrawVertex> tris;
    for (size_t i = 0; i + 1 < angles.size(); ++i) {
        Vec2 a = edgePoint(r, angles[i]), b = edgePoint(r, angles[i + 1]);
        for (Vec2 p : {centre, a, b}) tris.push_back({toTarget(p), map(p), color});
    }
    out.addTriangles(tex, BlendMode::Alpha, clip, tris);
}

}  // namespace

void UiComposer::compose(Runtime& rt, DrawList& out) {
    // Without a main camera there is no world pass to draw camera canvases.
    bool worldPass = Camera::main() != nullptr;
    for (Canvas* canvas : rootCanvases(rt))
        if (!worldPass || canvas->renderMode == CanvasRenderMode::Overlay)
            composeCanvas(*canvas, out);
}

void UiComposer::composeCanvas(Canvas& canvas, DrawList& out) {
    walkCanvas(canvas, [&](const UiNode& node) { drawNode(node, out); });
}

void UiComposer::drawNode(const UiNode& node, DrawList& out) {
    for (const auto& c : node.object->components()) {
        if (!c->enabled() || c->isDestroying()) continue;
        if (auto* image = dynamic_cast<Image*>(c.get()))
            drawImage(*image, node, out);
        else if (auto* text = dynamic_cast<Text*>(c.get()))
            drawText(*text, node, out);
    }
}

void UiComposer::drawImage(Image& image, const UiNode& node, DrawList& out) {
    float fill = clamp01(image.fillAmount);
    if (fill <= 0 || image.color.a <= 0 || node.rect.w <= 0 || node.rect.h <= 0) return;
    TextureRef tex;
    UvMap map{node.rect, {0, 0, 1, 1}};
    if (!image.sprite.empty()) {
        const SpritePicture* picture = image.picture();
        if (!picture) return;
        const PictureRegion& reg = picture->region;
        tex = {picture->source, reg.file, BuiltinTexture::Solid};
        map.uv = {static_cast<float>(reg.x), static_cast<float>(reg.y), static_cast<float>(reg.w),
                  static_cast<float>(reg.h)};
    }
    auto clip = toPixelClip(node.clip);
    Rect r = node.rect;
    // A turned image (a needle) turns about its rectangle's centre; radial fills stay upright.
    const Turn turn{r.center(), node.object->rotation()};
    if (image.sliceBorder > 0 && tex.source && fill >= 1) {
        const float pixels = node.scaleFactor * std::fabs(node.scale.y);
        const float reach = sliceOverhang(image.overhang) * pixels;
        const Rect grown{r.x - reach, r.y - reach, r.w + 2 * reach, r.h + 2 * reach};
        addSliced(out, tex, clip, grown, map.uv, image.sliceBorder * pixels, image.sliceBorder,
                  image.color, turn);
        return;
    }
    switch (image.fillMethod) {
        case FillMethod::Horizontal:
            addRect(out, tex, clip, {r.x, r.y, r.w * fill, r.h}, map, image.color, turn);
            break;
        case FillMethod::Vertical:
            addRect(out, tex, clip, {r.x, r.y, r.w, r.h * fill}, map, image.color, turn);
            break;
        case FillMethod::Radial:
            if (fill >= 1)
                addRect(out, tex, clip, r, map, image.color);
            else
                addRadial(out, tex, clip, r, map, image.color, fill);
            break;
    }
}

namespace {

float widestLine(const std::vector<std::string_view>& lines, float size, FontFace face,
                 TextMetrics& metrics) {
    float widest = 0;
    for (auto line : lines) widest = std::max(widest, metrics.lineWidth(line, size, face));
    return widest;
}

bool fitsBox(const std::vector<std::string_view>& lines, float size, FontFace face, const Rect& box,
             TextMetrics& metrics) {
    const float height = metrics.lineHeight(size, face) * static_cast<float>(lines.size());
    return (box.w <= 0 || widestLine(lines, size, face, metrics) <= box.w) &&
           (box.h <= 0 || height <= box.h);
}

// The pixel size grown by the text scale, but no larger than the rectangle holds (and never below
// the size asked for): large text stays inside its box. Glyph widths do not grow in proportion
// to the size (hinting, whole pixels), so the grown size is measured again and stepped down to
// one that fits.
int scaledToFit(float size, FontFace face, const std::vector<std::string_view>& lines,
                const Rect& box, TextMetrics& metrics) {
    const int asked = std::max(1, static_cast<int>(std::lround(size)));
    const float scale = textScale();
    if (scale <= 1) return asked;
    const float widest = widestLine(lines, size, face, metrics);
    const float height = metrics.lineHeight(size, face) * static_cast<float>(lines.size());
    float room = scale;
    if (widest > 0 && box.w > 0) room = std::min(room, box.w / widest);
    if (height > 0 && box.h > 0) room = std::min(room, box.h / height);
    int grown = std::max(asked, static_cast<int>(std::lround(size * std::max(1.0f, room))));
    // At most the text scale's span of sizes (2x, the scale's cap) is tried.
    while (grown > asked && !fitsBox(lines, static_cast<float>(grown), face, box, metrics)) --grown;
    return grown;
}

}  // namespace

void UiComposer::drawText(const Text& text, const UiNode& node, DrawList& out) {
    // Glyphs scale with the vertical scale; a label shrunk below half a pixel is not drawn.
    float size = text.fontSize * node.scaleFactor * std::fabs(node.scale.y);
    if (text.text.empty() || text.color.a <= 0 || size < 0.5f) return;
    auto& metrics = TextMetrics::current();
    auto lines = text.lines();
    const int pixelSize = scaledToFit(size, text.face, lines, node.rect, metrics);
    float lineHeight = metrics.lineHeight(static_cast<float>(pixelSize), text.face);
    float blockHeight = lineHeight * static_cast<float>(lines.size());
    const Rect& r = node.rect;
    float top = r.y + r.h;  // bottom-left coordinates
    using VAlign = TextAlignment::Vertical;
    if (text.alignment.vertical == VAlign::Middle) top = r.y + r.h / 2 + blockHeight / 2;
    if (text.alignment.vertical == VAlign::Lower) top = r.y + blockHeight;
    auto clip = toPixelClip(node.clip);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        float width = metrics.lineWidth(lines[i], static_cast<float>(pixelSize), text.face);
        float x = r.x;
        using HAlign = TextAlignment::Horizontal;
        if (text.alignment.horizontal == HAlign::Center) x = r.x + (r.w - width) / 2;
        if (text.alignment.horizontal == HAlign::Right) x = r.x + r.w - width;
        Vec2 topLeft{std::round(x),
                     std::round(screenHeight() - top + lineHeight * static_cast<float>(i))};
        out.addText({std::string(lines[i]), pixelSize, text.face, text.color, topLeft, clip});
    }
}

}  // namespace engine
