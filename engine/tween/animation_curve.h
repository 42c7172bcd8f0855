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
    static void read(const Json& in, CurveKey& k, LoadContext& ctx, const char* name);
    static void write(Json& out, const CurveKey& k, SaveContext&);
};

}  // namespace engine
