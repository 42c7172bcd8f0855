#include "engine/physics/convex_pieces.h"

#include <algorithm>

namespace engine {
namespace {

float cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Corners closer than this (world units) count as one; it keeps slivers out of the solver.
constexpr float kWeldDistance = 1e-4f;
// Below this area (square world units) a polygon encloses nothing.
constexpr float kMinArea = 1e-6f;

float area(const std::vector<Vec2>& hull) {
    float twice = 0;
    for (size_t i = 0; i < hull.size(); ++i) {
        Vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

}  // namespace

std::vector<Vec2> convexHull(std::vector<Vec2> points) {
    // Monotone chain; strict turns drop collinear corners.
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end(),
                             [](Vec2 a, Vec2 b) { return Vec2::distance(a, b) < kWeldDistance; }),
                 points.end());
    if (points.size() < 3) return {};
    std::vector<Vec2> hull(points.size() * 2);
    size_t k = 0;
    for (Vec2 p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3 || area(hull) < kMinArea) return {};
    return hull;
}

std::vector<std::vector<Vec2>> convexPieces(const std::vector<Vec2>& points) {
    std::vector<Vec2> hull = convexHull(points);
    std::vector<std::vector<Vec2>> pieces;
    if (hull.empty()) return pieces;
    if (hull.size() <= kMaxPolygonCorners) {
        pieces.push_back(std::move(hull));
        return pieces;
    }
    // Each piece takes the first corner and a run of neighbours; runs share their end corner.
    for (size_t start = 1; start + 1 < hull.size(); start += kMaxPolygonCorners - 2) {
        size_t end = std::min(start + kMaxPolygonCorners - 2, hull.size() - 1);
        std::vector<Vec2> piece{hull[0]};
        piece.insert(piece.end(), hull.begin() + static_cast<std::ptrdiff_t>(start),
                     hull.begin() + static_cast<std::ptrdiff_t>(end) + 1);
        pieces.push_back(std::move(piece));
    }
    return pieces;
}

}  // namespace engine
