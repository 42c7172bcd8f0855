/*
 * Edits a line's points and hands them out as flat world-space points, dropping z.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

void LineRenderer::setPositionCount(int count) {
    // The clamp comes before the cast, as a negative count would become a huge size. Points that
    // remain keep their positions.
    positions.resize(static_cast<size_t>(std::max(count, 2)));
}

void LineRenderer::setPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        Log::error("LineRenderer on '" + gameObject().name() + "': no point " +
                   std::to_string(index));
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

std::vector<Vec2> LineRenderer::worldPoints() const {
    std::vector<Vec2> out;
    out.reserve(positions.size());
    // Local points go through the object's transform on every call, so the line follows the object
    // when it moves.
    for (const Vec3& p : positions)
        out.push_back(useWorldSpace ? p.xy() : gameObject().transformPoint(p.xy()));
    return out;
}

void LineRenderer::reflect(Fields& f) {
    f.field("positions", positions)
        .field("startWidth", startWidth)
        .field("endWidth", endWidth)
        .field("color", color)
        .field("useWorldSpace", useWorldSpace);
}

}  // namespace engine
