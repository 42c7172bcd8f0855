#pragma once
// A polyline of two or more points drawn as a band of the given width.
#include <vector>

#include "engine/scene/component.h"

namespace engine {

class LineRenderer : public Component {
public:
    std::vector<Vec3> positions{{0, 0, 0}, {1, 0, 0}};
    float startWidth = 0.1f;  // world units
    float endWidth = 0.1f;
    Color color;
    bool useWorldSpace = true;  // false: positions are local to the object

    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositionCount(int count);            // at least 2
    void setPosition(int index, Vec3 position);  // out-of-range indices log an error
    // The points in world space.
    std::vector<Vec2> worldPoints() const;

    void reflect(Fields& f) override;
};

}  // namespace engine
