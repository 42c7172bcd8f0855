#pragma once
// Palettes and densities of the generated level backgrounds, chosen by the "theme" line of a
// level description.
#include <string>
#include <vector>

#include "tools/levelgen/canvas_painter.h"

namespace levelgen {

// What the foreground layer in front of the objects is made of.
enum class ForegroundKind { Grass, Leaves, Drift, Wave };

struct HillLayer {
    Rgb colour;
    float horizon;    // ridge height as a fraction of the picture height from the top
    float amplitude;  // ridge swing, fraction of the picture height
    float trees;      // per 1000 px of width
    float bushes;
    float flowers;
    float stones;
};

struct BackgroundTheme {
    std::string name;
    Rgb skyTop, skyHorizon;
    Rgb sun;
    bool night = false;  // stars and a moon in place of the sun
    Rgb cloud;
    int clouds = 0;
    std::vector<HillLayer> layers;  // far to near
    std::vector<Rgb> canopies;
    std::vector<Rgb> petals;
    Rgb trunk, stone;
    bool pines = false;  // triangular trees in place of round ones
    ForegroundKind foreground = ForegroundKind::Grass;
};

// Throws ContentError naming the known themes when `name` is not one.
const BackgroundTheme& findTheme(const std::string& name);

}  // namespace levelgen
