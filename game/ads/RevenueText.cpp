#include "game/ads/RevenueText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {

std::string revenueText(double revenue) {
    if (!std::isfinite(revenue)) return "0";
    // A double holds 15 significant decimal digits for sure; the digits past them are the
    // binary form's noise (0.1 + 0.2 reads "0.3").
    char rounded[32];
    std::snprintf(rounded, sizeof rounded, "%.15g", revenue);
    const double value = std::strtod(rounded, nullptr);
    // 309 integer digits at most, a sign, a point and 16 fractional digits.
    char text[340];
    std::snprintf(text, sizeof text, "%.16f", value);
    std::string out = text;
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    if (out == "-0") out = "0";
    return out;
}

}  // namespace game
