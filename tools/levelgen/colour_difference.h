#pragma once
// CIE76 colour difference (Euclidean distance in CIELAB, D65 white) between sRGB colours in 0..1.
// About 2.3 is a just-noticeable difference; 20 and above reads as clearly different colours.
#include <array>

namespace levelgen {

std::array<float, 3> srgbToLab(float r, float g, float b);
// The same in two steps, for callers that transform the linear colour in between.
std::array<float, 3> srgbToLinear(float r, float g, float b);
std::array<float, 3> linearToLab(const std::array<float, 3>& linearRgb);
float deltaE76(const std::array<float, 3>& labA, const std::array<float, 3>& labB);

}  // namespace levelgen
