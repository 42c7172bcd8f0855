#pragma once
// Overlap queries on the current runtime's colliders. Disabled colliders, colliders of
// inactive objects and those whose layer bit is not in layerMask are left out; triggers count.
// Results come nearest first: the colliders that hold the query's centre, then by the distance
// from it to the middle of each collider's bounds (equal ones in creation order), so "first" is
// the closest match.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Collider2D;

constexpr uint32_t kAllLayers = 0xffffffffu;

class Physics2D {
public:
    static constexpr float kFixedStep = 1.0f / 50.0f;  // seconds of game time per physics step

    static Collider2D* overlapCircle(Vec2 center, float radius, uint32_t layerMask = kAllLayers);
    static std::vector<Collider2D*> overlapCircleAll(Vec2 center, float radius,
                                                     uint32_t layerMask = kAllLayers);
    static Collider2D* overlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);
    static std::vector<Collider2D*> overlapPointAll(Vec2 point, uint32_t layerMask = kAllLayers);
};

}  // namespace engine
