#pragma once
// How a scene looks to a player with one of the common colour-vision deficiencies: the
// full-severity deutan, protan and tritan simulations of Machado, Oliveira and Fernandes (2009),
// applied to linear RGB. The fairness check measures contrast in each of these views as well as
// in the plain one, so an object that only its hue sets apart is refused.
#include <array>

namespace levelgen {

enum class ColourVision { Deutan, Protan, Tritan };

inline constexpr std::array<ColourVision, 3> kColourVisions{
    ColourVision::Deutan, ColourVision::Protan, ColourVision::Tritan};

const char* nameOf(ColourVision vision);

// Linear RGB (0..1) as `vision` sees it, clamped to 0..1.
std::array<float, 3> simulateVision(ColourVision vision, const std::array<float, 3>& linearRgb);

}  // namespace levelgen
