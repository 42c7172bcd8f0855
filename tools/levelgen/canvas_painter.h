#pragma once
// Anti-aliased filled shapes blended onto an RGBA picture; the brushes of the background
// painter. Coordinates are pixels, origin top-left.
#include <cstdint>
#include <functional>

#include "engine/core/bitmap.h"

namespace levelgen {

struct Rgb {
    float r = 0, g = 0, b = 0;  // 0..255
};

Rgb mix(Rgb a, Rgb b, float t);
Rgb scaled(Rgb c, float factor);

class CanvasPainter {
public:
    explicit CanvasPainter(engine::Bitmap& target) : target_(target) {}

    void blend(int x, int y, Rgb colour, float alpha);
    void fillEllipse(float cx, float cy, float rx, float ry, Rgb colour, float alpha = 1);
    // A soft disc whose alpha falls off linearly from the centre (glows, haze).
    void glow(float cx, float cy, float radius, Rgb colour, float alpha);
    void fillRect(float x0, float y0, float x1, float y1, Rgb colour, float alpha = 1);
    void fillTriangle(float ax, float ay, float bx, float by, float cx, float cy, Rgb colour,
                      float alpha = 1);
    // Fills every column x from ridge(x) down to the bottom; `shade` colours each pixel.
    void fillBelow(const std::function<float(int)>& ridge,
                   const std::function<Rgb(int x, int y, float depth)>& shade);

    int width() const { return target_.width; }
    int height() const { return target_.height; }

private:
    engine::Bitmap& target_;
};

}  // namespace levelgen
