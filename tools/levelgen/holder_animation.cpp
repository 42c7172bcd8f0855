/*
 * Draws a few random timings and strengths, then writes them into keyframes for a looping and a
 * one-shot clip.
 */
#include "tools/levelgen/holder_animation.h"

#include <cmath>

namespace levelgen {

namespace {

// Three decimals keep the written numbers short.
float rounded(float v) {
    return std::round(v * 1000) / 1000;
}

}  // namespace

nlohmann::json holderController(const std::string& childName, Prng& rng) {
    using nlohmann::json;
    // The order of these four draws matters: swapping them changes the animation a given seed
    // produces.
    const float length = rounded(rng.uniform(1.6f, 2.6f));
    const float sway = rounded(rng.uniform(5, 10));
    const float breathe = rounded(rng.uniform(1.03f, 1.08f));
    const float bob = rounded(rng.uniform(0.05f, 0.1f));
    // Keys at quarter, half and three quarters: a length of 2 gives 0.5, 1 and 1.5. Each track
    // ends on its first value, so the loop closes without a jump.
    const float q = rounded(length / 4), h = rounded(length / 2), tq = rounded(length * 3 / 4);
    json idle = {
        {"loop", true},
        {"length", length},
        {"tracks",
         {{"",
           {{"rotation", json::array({{0, 0}, {q, sway}, {tq, -sway}, {length, 0}})},
            {"scale", json::array({{0, 1, 1}, {h, breathe, breathe}, {length, 1, 1}})}}},
          {childName, {{"position", json::array({{0, 0, 0}, {h, 0, bob}, {length, 0, 0}})}}}}}};
    json open = {{"loop", false},
                 {"length", 1.0},
                 {"tracks",
                  {{"",
                    {{"scale", json::array({{0, 1, 1}, {0.4, 1.35, 1.35}, {1.0, 1, 1}})},
                     {"rotation", json::array({{0, 0}, {0.3, 18}, {0.6, -18}, {1.0, 0}})}}}}}};
    return {{"default", "Idle"},
            {"clips", {{"Idle", idle}, {"Open", open}}},
            {"triggers", {{"Open", "Open"}}}};
}

}  // namespace levelgen
