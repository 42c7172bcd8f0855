/*
 * Simulates how a colour looks under one of three kinds of colour vision by multiplying it with a
 * fixed 3 x 3 matrix. simulateVision picks the matrix through matrixOf and keeps the result within
 * range.
 */
#include "tools/levelgen/colour_vision.h"

#include <algorithm>

namespace levelgen {

namespace {

using Matrix = std::array<std::array<float, 3>, 3>;

const Matrix& matrixOf(ColourVision vision) {
    // Each row of the three matrices adds up to 1 within rounding, so greys and white pass through
    // unchanged. An edited coefficient has to keep that sum.
    static const Matrix deutan{{{0.367322f, 0.860646f, -0.227968f},
                                {0.280085f, 0.672501f, 0.047413f},
                                {-0.011820f, 0.042940f, 0.968881f}}};
    static const Matrix protan{{{0.152286f, 1.052583f, -0.204868f},
                                {0.114503f, 0.786281f, 0.099216f},
                                {-0.003882f, -0.048116f, 1.051998f}}};
    static const Matrix tritan{{{1.255528f, -0.076749f, -0.178779f},
                                {-0.078411f, 0.930809f, 0.147602f},
                                {0.004733f, 0.691367f, 0.303900f}}};
    switch (vision) {
        case ColourVision::Deutan:
            return deutan;
        case ColourVision::Protan:
            return protan;
        // Tritan leaves the switch for the final return, so every path returns a valid reference.
        case ColourVision::Tritan:
            break;
    }
    return tritan;
}

}  // namespace

const char* nameOf(ColourVision vision) {
    switch (vision) {
        case ColourVision::Deutan:
            return "deutan";
        case ColourVision::Protan:
            return "protan";
        case ColourVision::Tritan:
            break;
    }
    return "tritan";
}

std::array<float, 3> simulateVision(ColourVision vision, const std::array<float, 3>& rgb) {
    const Matrix& m = matrixOf(vision);
    std::array<float, 3> out{};
    // Negative coefficients can take a channel out of range: pure red under deutan gives -0.012
    // for blue, which is clamped to 0.
    for (size_t row = 0; row < 3; ++row)
        out[row] =
            std::clamp(m[row][0] * rgb[0] + m[row][1] * rgb[1] + m[row][2] * rgb[2], 0.0f, 1.0f);
    return out;
}

}  // namespace levelgen
