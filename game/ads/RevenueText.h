#pragma once
// Ad revenue as decimal text: at least one integer digit, at most 16 fractional digits, no
// trailing zeros and never an exponent ("0.0015", "12", "0").
#include <string>

namespace game {

std::string revenueText(double revenue);

}  // namespace game
