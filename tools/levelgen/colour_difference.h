#pragma once
// CIE76 colour difference (Euclidean distance in CIELAB, D65 white) between sRGB colours in 0..1.
// About 2.3 is a just-noticeable difference; 20 and above reads as clearly different colours.
#include <array>

namespace levelgen {

std::array<float, 3> srgbToLab(float r, float g, float b);
float deltaE76(const std::array<float, 3>& labA, const std::array<float, 3>& labB);

}  // namespace levelgen
