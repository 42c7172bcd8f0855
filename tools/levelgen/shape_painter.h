#pragma once
// Pictures drawn from signed distances: each shape tells how far a point is from its edge
// (negative inside), so every edge is soft and exact at any size. The brushes of the boosters'
// art and of the UI kit.
#include <functional>

#include "engine/core/bitmap.h"
#include "tools/levelgen/canvas_painter.h"

namespace levelgen {

using Shape = std::function<float(float x, float y)>;

Shape disc(float cx, float cy, float r);
Shape ring(float cx, float cy, float radius, float halfWidth);
Shape box(float x0, float y0, float x1, float y1);
// A box with corners rounded by `radius`.
Shape roundedBox(float x0, float y0, float x1, float y1, float radius);
Shape capsule(float ax, float ay, float bx, float by, float r);
// A triangle given clockwise in picture coordinates (y down); near enough to a distance for
// a one-pixel soft edge.
Shape triangle(float ax, float ay, float bx, float by, float cx, float cy);
Shape unite(Shape a, Shape b);
Shape grown(Shape s, float by);
// Only the part of the shape above the line y = limit.
Shape above(Shape s, float limit);
Shape shifted(Shape s, float dx, float dy);

// The shape with a one-pixel soft edge, "over" what is there.
void paint(engine::Bitmap& image, const Shape& shape, Rgb colour, float alpha = 1);
// A soft glow along a shape, fading out over `reach` pixels outside it.
void halo(engine::Bitmap& image, const Shape& shape, Rgb colour, float alpha, float reach);

}  // namespace levelgen
