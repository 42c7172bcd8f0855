/*
 * Evaluates a keyed curve by finding the two keys around a time and blending their values and
 * slopes, and converts single keys to and from JSON arrays.
 */
#include "engine/tween/animation_curve.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace engine {

float AnimationCurve::evaluate(float t) const {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The two range checks above leave t strictly between the first and last key times, so with
    // rising keys both neighbours exist. A t equal to a middle key's time takes that key as a,
    // giving s = 0 and exactly its value.
    auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                 [](float time, const CurveKey& k) { return time < k.time; });
    const CurveKey& a = *(next - 1);
    const CurveKey& b = *next;
    const float span = b.time - a.time;
    if (span <= 0) return b.value;
    // With flat keys (0, 0) and (2, 10), t = 0.5 gives s = 0.25 and a result of 1.5625.
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    // Hermite basis; tangents are slopes, so they scale with the segment's length.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * span +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * span;
}

void FieldCodec<CurveKey>::read(const Json& in, CurveKey& k, LoadContext& ctx, const char* name) {
    // Starts at zero so that omitted tangents are flat; k is assigned only after a successful
    // read.
    float f[4] = {};
    if (!in.is_array() || in.size() < 2 || in.size() > 4)
        detail::typeError(ctx, name, "keys as [time, value, inTangent, outTangent]");
    else if (detail::readFloats(in, f, 4, ctx, name))
        k = {f[0], f[1], f[2], f[3]};
}

void FieldCodec<CurveKey>::write(Json& out, const CurveKey& k, SaveContext&) {
    const float f[4] = {k.time, k.value, k.inTangent, k.outTangent};
    detail::writeFloats(out, f, 4);
}

}  // namespace engine
