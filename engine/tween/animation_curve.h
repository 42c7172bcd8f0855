#pragma once
// A curve of keys joined by cubic Hermite segments, as scene files give easing curves. In scene
// files: {"keys": [[time, value, inTangent, outTangent], ...]}, keys in rising time; tangents
// are slopes (value per unit of time) and may be left out for flat ones. Before the first key and
// after the last the curve holds their values.
#include <vector>

#include "engine/scene/fields.h"

namespace engine {

struct CurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

struct AnimationCurve {
    std::vector<CurveKey> keys;

    // 0 for a curve without keys.
    float evaluate(float t) const;
    void reflect(Fields& f) { f.field("keys", keys); }
};

template <>
struct FieldCodec<CurveKey> {
    static void read(const Json& in, CurveKey& k, LoadContext& ctx, const char* name) {
        float f[4] = {};
        if (!in.is_array() || in.size() < 2 || in.size() > 4)
            detail::typeError(ctx, name, "keys as [time, value, inTangent, outTangent]");
        else if (detail::readFloats(in, f, 4, ctx, name))
            k = {f[0], f[1], f[2], f[3]};
    }
    static Json write(const CurveKey& k, SaveContext&) {
        const float f[4] = {k.time, k.value, k.inTangent, k.outTangent};
        return detail::writeFloats(f, 4);
    }
};

}  // namespace engine
