/*
 * Evaluates a keyed curve by binary search for the segment around t, then cubic Hermite blending
 * of its two keys.
 */
#include "engine/tween/animation_curve.h"

#include <algorithm>

namespace engine {

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The checks above leave t strictly between the first and last times, so next has a key before
    // it and is not end().
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const CurveKey& k) { return time < k.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // Keys at times 2 and 4 with t = 3 give s = 0.5.
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite basis; tangents are slopes, so they scale with the segment's length.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * span +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * span;
}

}  // namespace engine
