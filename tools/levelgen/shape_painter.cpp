/*
 * Builds shapes as functions from a point to a signed distance and turns those distances into
 * alpha on a bitmap. The combining functions wrap other shapes, held by value, so a composed shape
 * does not depend on the variables it was made from. Both paint and halo hand paintBy a rule from
 * distance to alpha; it evaluates the shape at every pixel centre of the image and blends where
 * the alpha is positive.
 */
#include "tools/levelgen/shape_painter.h"

#include <algorithm>
#include <cmath>

namespace levelgen {

namespace {

// Straight-alpha "over": what is there shows through where a < 1, transparency is kept.
void blendOver(uint8_t* p, Rgb colour, float a) {
    const float below = p[3] / 255.0f * (1 - a);
    const float out = a + below;
    const float src[3] = {colour.r, colour.g, colour.b};
    for (int c = 0; c < 3; ++c)
        p[c] = static_cast<uint8_t>(std::clamp((src[c] * a + p[c] * below) / out, 0.0f, 255.0f) +
                                    0.5f);
    p[3] = static_cast<uint8_t>(std::clamp(out * 255, 0.0f, 255.0f) + 0.5f);
}

// Paints alpha(distance to the shape) over every pixel.
void paintBy(engine::Bitmap& image, const Shape& shape, Rgb colour,
             const std::function<float(float)>& alphaAt) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float a =
                alphaAt(shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
            // Skipping zero alpha also protects blendOver, which would divide zero by zero on a
            // clear pixel.
            if (a > 0) blendOver(image.pixel(x, y), colour, std::min(a, 1.0f));
        }
}

}  // namespace

Shape disc(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Shape ring(float cx, float cy, float radius, float halfWidth) {
    return
        [=](float x, float y) { return std::abs(std::hypot(x - cx, y - cy) - radius) - halfWidth; };
}

// Inside or beside one edge the larger offset is the distance; past a corner it is the diagonal.
// For a box from 0 to 10, (4, 5) gives -4, (13, 5) gives 3 and (13, 14) gives 5.
Shape box(float x0, float y0, float x1, float y1) {
    return [=](float x, float y) {
        const float dx = std::max(x0 - x, x - x1), dy = std::max(y0 - y, y - y1);
        if (dx <= 0 || dy <= 0) return std::max(dx, dy);
        return std::hypot(dx, dy);
    };
}

// Measures to the nearest point of the segment, with t clamped so the ends come out round. The two
// end points must differ, as t divides by the squared length.
Shape capsule(float ax, float ay, float bx, float by, float r) {
    return [=](float x, float y) {
        const float vx = bx - ax, vy = by - ay;
        const float t = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.f, 1.f);
        return std::hypot(x - ax - vx * t, y - ay - vy * t) - r;
    };
}

Shape triangle(float ax, float ay, float bx, float by, float cx, float cy) {
    // Signed distance to the line through p and q, negative on the inner side for clockwise
    // corners. In the opposite order the signs flip and no point counts as inside.
    auto edge = [](float px, float py, float qx, float qy, float x, float y) {
        const float ex = qx - px, ey = qy - py, length = std::hypot(ex, ey);
        return ((x - px) * ey - (y - py) * ex) / length;
    };
    return [=](float x, float y) {
        return std::max(
            {edge(ax, ay, bx, by, x, y), edge(bx, by, cx, cy, x, y), edge(cx, cy, ax, ay, x, y)});
    };
}

Shape unite(Shape a, Shape b) {
    return [=](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Shape grown(Shape s, float by) {
    return [=](float x, float y) { return s(x, y) - by; };
}

// y grows downwards, so y - limit is positive below the line and max() cuts that part off.
Shape above(Shape s, float limit) {
    return [=](float x, float y) { return std::max(s(x, y), y - limit); };
}

// Alpha is full from half a pixel inside the edge, half on the edge and zero half a pixel outside.
void paint(engine::Bitmap& image, const Shape& shape, Rgb colour, float alpha) {
    paintBy(image, shape, colour,
            [alpha](float d) { return alpha * std::clamp(0.5f - d, 0.f, 1.f); });
}

// The shape's inside gets the full alpha too. Outside, the fall is squared: halfway to `reach` a
// quarter of the alpha is left.
void halo(engine::Bitmap& image, const Shape& shape, Rgb colour, float alpha, float reach) {
    paintBy(image, shape, colour, [=](float d) {
        if (d >= reach) return 0.0f;
        const float fall = d <= 0 ? 1 : 1 - d / reach;
        return alpha * fall * fall;
    });
}

// Shrinking the box first keeps the outer size, since growing adds `radius` back and rounds the
// corners. `radius` must not exceed half the shorter side, or the inner box turns inside out.
Shape roundedBox(float x0, float y0, float x1, float y1, float radius) {
    return grown(box(x0 + radius, y0 + radius, x1 - radius, y1 - radius), radius);
}

Shape shifted(Shape s, float dx, float dy) {
    return [=](float x, float y) { return s(x - dx, y - dy); };
}

}  // namespace levelgen
