/*
 * Draws filled shapes by working out, for each pixel in a shape's bounding box, how much of it is
 * covered, and passing that as alpha to blend. blend is the one place that writes pixels; it clips
 * to the picture and composites over what is there, so later shapes cover earlier ones. Colours
 * are floats from 0 to 255 and are rounded to bytes when stored.
 */
#include "tools/levelgen/canvas_painter.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

// t is not clamped, so callers keep it within 0 to 1.
Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A factor above 1 can push a channel past 255; blend clamps it when storing.
Rgb scaled(Rgb c, float factor) {
    return {c.r * factor, c.g * factor, c.b * factor};
}

void CanvasPainter::blend(int x, int y, Rgb colour, float alpha) {
    // Leaving on zero alpha also keeps total above zero in the division below.
    if (x < 0 || y < 0 || x >= target_.width || y >= target_.height || alpha <= 0) return;
    alpha = std::min(alpha, 1.0f);
    uint8_t* p = target_.pixel(x, y);
    const float src[3] = {colour.r, colour.g, colour.b};
    // "Over" on straight alpha, so shapes on a transparent picture (sprites) get clean edges;
    // on an opaque picture it is the plain mix.
    const float below = static_cast<float>(p[3]) / 255 * (1 - alpha);
    // On an opaque pixel of value 100, a source of 200 at alpha 0.25 gives below 0.75, total 1 and
    // the result 125. On a fully transparent pixel below is 0, so the source colour is stored
    // undiluted.
    const float total = alpha + below;
    for (int c = 0; c < 3; ++c) {
        const float v = (static_cast<float>(p[c]) * below + src[c] * alpha) / total;
        // Adding 0.5 after the clamp rounds to nearest and cannot overflow, since 255.5 still
        // truncates to 255.
        p[c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
    }
    p[3] = static_cast<uint8_t>(std::clamp(total * 255, 0.0f, 255.0f) + 0.5f);
}

void CanvasPainter::fillEllipse(float cx, float cy, float rx, float ry, Rgb colour, float alpha) {
    const int x0 = static_cast<int>(std::floor(cx - rx - 1)), x1 = static_cast<int>(cx + rx + 1);
    const int y0 = static_cast<int>(std::floor(cy - ry - 1)), y1 = static_cast<int>(cy + ry + 1);
    // Distances are measured in radii, so one pixel is 1/radius along the shorter axis. With
    // radius 10, coverage is 1 at d = 0.95, half on the outline and 0 at 1.05. Both radii must be
    // above zero.
    const float edge = 1.0f / std::max(std::min(rx, ry), 0.5f);  // one pixel of soft edge
    for (int y = std::max(y0, 0); y <= std::min(y1, height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width() - 1); ++x) {
            const float dx = (static_cast<float>(x) + 0.5f - cx) / rx;
            const float dy = (static_cast<float>(y) + 0.5f - cy) / ry;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float coverage = std::clamp((1 - d) / edge + 0.5f, 0.0f, 1.0f);
            blend(x, y, colour, alpha * coverage);
        }
}

void CanvasPainter::glow(float cx, float cy, float radius, Rgb colour, float alpha) {
    const int x0 = static_cast<int>(cx - radius), x1 = static_cast<int>(cx + radius);
    const int y0 = static_cast<int>(cy - radius), y1 = static_cast<int>(cy + radius);
    for (int y = std::max(y0, 0); y <= std::min(y1, height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width() - 1); ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            // The weight is squared, so halfway out a quarter of the alpha is left and the rim
            // fades without a visible edge.
            if (d < radius) blend(x, y, colour, alpha * (1 - d / radius) * (1 - d / radius));
        }
}

// Corners are truncated to whole pixels and the far side is excluded: 10.7 to 13.2 fills columns
// 10, 11 and 12. Edges are hard, and rectangles sharing a side do not overlap.
void CanvasPainter::fillRect(float x0, float y0, float x1, float y1, Rgb colour, float alpha) {
    for (int y = std::max(static_cast<int>(y0), 0); y < std::min(static_cast<int>(y1), height());
         ++y)
        for (int x = std::max(static_cast<int>(x0), 0); x < std::min(static_cast<int>(x1), width());
             ++x)
            blend(x, y, colour, alpha);
}

void CanvasPainter::fillTriangle(float ax, float ay, float bx, float by, float cx, float cy,
                                 Rgb colour, float alpha) {
    const int x0 = static_cast<int>(std::min({ax, bx, cx})) - 1;
    const int x1 = static_cast<int>(std::max({ax, bx, cx})) + 1;
    const int y0 = static_cast<int>(std::min({ay, by, cy})) - 1;
    const int y1 = static_cast<int>(std::max({ay, by, cy})) + 1;
    // Twice the signed area. Its sign tells the winding, so corners may come in either order; a
    // triangle with almost no area is skipped.
    const float area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (std::abs(area) < 1e-3f) return;
    auto edge = [](float px, float py, float qx, float qy, float x, float y) {
        const float len = std::hypot(qx - px, qy - py);
        // The cross product divided by the edge's length is the distance from its line in pixels.
        return ((qx - px) * (y - py) - (qy - py) * (x - px)) / std::max(len, 1e-3f);
    };
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int y = std::max(y0, 0); y <= std::min(y1, height() - 1); ++y)
        for (int x = std::max(x0, 0); x <= std::min(x1, width() - 1); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Signed distance to the nearest edge, inside positive: a one-pixel soft rim.
            const float d =
                std::min({sign * edge(ax, ay, bx, by, px, py), sign * edge(bx, by, cx, cy, px, py),
                          sign * edge(cx, cy, ax, ay, px, py)});
            blend(x, y, colour, alpha * std::clamp(d + 0.5f, 0.0f, 1.0f));
        }
}

void CanvasPainter::fillBelow(const std::function<float(int)>& ridge,
                              const std::function<Rgb(int, int, float)>& shade) {
    for (int x = 0; x < width(); ++x) {
        const float top = ridge(x);
        // For a ridge at 10.25, row 10 gets coverage 0.75 and a depth of -0.25, so shade must
        // accept slightly negative depths. A ridge above the picture starts at row 0 with its true
        // depth.
        for (int y = std::max(static_cast<int>(std::floor(top)), 0); y < height(); ++y) {
            const float coverage = std::clamp(static_cast<float>(y) + 1 - top, 0.0f, 1.0f);
            blend(x, y, shade(x, y, static_cast<float>(y) - top), coverage);
        }
    }
}

}  // namespace levelgen
