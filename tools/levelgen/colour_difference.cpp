/*
 * Converts sRGB colours to CIELAB and measures the distance between them. The path is sRGB to
 * linear light, to XYZ relative to the white point, to Lab; srgbToLab chains the two public steps.
 */
#include "tools/levelgen/colour_difference.h"

#include <cmath>

namespace levelgen {

namespace {

float linear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float labCurve(float t) {
    constexpr float delta = 6.0f / 29.0f;
    // The straight part avoids the cube root's steep slope near zero. At 0 it gives 4/29, which
    // makes the lightness of black 116 * 4/29 - 16 = 0.
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0f / 29.0f;
}

}  // namespace

std::array<float, 3> srgbToLinear(float r, float g, float b) {
    return {linear(r), linear(g), linear(b)};
}

std::array<float, 3> srgbToLab(float r, float g, float b) {
    return linearToLab(srgbToLinear(r, g, b));
}

std::array<float, 3> linearToLab(const std::array<float, 3>& rgb) {
    const float lr = rgb[0], lg = rgb[1], lb = rgb[2];
    const float x = (0.4124f * lr + 0.3576f * lg + 0.1805f * lb) / 0.95047f;
    const float y = 0.2126f * lr + 0.7152f * lg + 0.0722f * lb;
    const float z = (0.0193f * lr + 0.1192f * lg + 0.9505f * lb) / 1.08883f;
    const float fx = labCurve(x), fy = labCurve(y), fz = labCurve(z);
    // For white all three curve values are about 1, giving lightness 100 and a and b near 0.
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

float deltaE76(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                     (a[2] - b[2]) * (a[2] - b[2]));
}

}  // namespace levelgen
