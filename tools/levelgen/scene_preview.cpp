/*
 * Paints a level's backdrop and sprites into one bitmap whose window is fitted to the backdrop.
 * Layout entries become poses through poseOf and go through drawColour from the lowest sorting
 * order up. Rings around hidden objects come last, so no sprite can cover them.
 */
#include "tools/levelgen/scene_preview.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "tools/levelgen/canvas_painter.h"
#include "tools/levelgen/sprite_compositor.h"

namespace levelgen {

namespace {

void ring(engine::Bitmap& canvas, const WorldWindow& window, const SpritePose& pose) {
    CanvasPainter paint(canvas);
    const float cx = (pose.position.x - window.left) * window.pixelsPerUnit;
    const float cy = (window.top - pose.position.y) * window.pixelsPerUnit;
    // bounds() reaches half the picture's diagonal whatever the rotation, so the ring's size
    // depends only on picture and scale.
    const float r = (pose.bounds().maxX - pose.position.x) * window.pixelsPerUnit * 0.8f;
    for (int i = 0; i < 720; ++i) {
        const float a = static_cast<float>(i) * 3.14159265f / 360;
        paint.fillEllipse(cx + std::cos(a) * r, cy + std::sin(a) * r, 1.6f, 1.6f, {255, 30, 200});
    }
}

}  // namespace

engine::Bitmap renderPreview(const LevelArt& art, const SceneLayout& layout, float pixelsPerUnit,
                             bool markHidden) {
    const SpritePose bg = backgroundPose(art);
    // 200 is twice kPixelsPerUnit: a backdrop 1920 pixels wide at scale 1 reaches 9.6 units to
    // each side of the origin.
    const float halfW = static_cast<float>(art.background.width) / 200 * art.backgroundScale;
    const float halfH = static_cast<float>(art.background.height) / 200 * art.backgroundScale;
    const WorldWindow view{-halfW, halfH, pixelsPerUnit,
                           static_cast<int>(halfW * 2 * pixelsPerUnit),
                           static_cast<int>(halfH * 2 * pixelsPerUnit)};
    engine::Bitmap canvas(view.width, view.height);
    drawColour(canvas, view, bg);
    std::vector<size_t> order(layout.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Stability keeps layout order among equal sorting orders, which is the tie rule of
    // drawsAbove.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return layout[a].sortingOrder < layout[b].sortingOrder;
    });
    for (size_t i : order) drawColour(canvas, view, poseOf(art, layout[i]));
    if (markHidden)
        for (const auto& s : layout)
            if (s.hidden()) ring(canvas, view, poseOf(art, s));
    return canvas;
}

}  // namespace levelgen
