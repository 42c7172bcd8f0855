/*
 * Turns a sprite's opaque pixels into a small convex polygon. convexOutline collects the corners
 * of the pixels at the edges of opaque runs, hull wraps them and thin drops corners until the
 * limit is met. A sprite with no opaque pixel gives an empty polygon.
 */
#include "tools/levelgen/collider_outline.h"

#include <algorithm>
#include <cmath>

#include "tools/levelgen/scene_layout.h"

namespace levelgen {

namespace {

// Positive when o, a, b turn left with y up; its size is twice the triangle's area.
float cross(engine::Vec2 o, engine::Vec2 a, engine::Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

std::vector<engine::Vec2> hull(std::vector<engine::Vec2> points) {
    std::sort(points.begin(), points.end(), [](engine::Vec2 a, engine::Vec2 b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    // Neighbouring pixels share corners; sorting has put the equal points side by side.
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return points;
    std::vector<engine::Vec2> out(2 * points.size());
    size_t k = 0;
    // Builds the lower chain from left to right. Popping on zero as well drops points lying on a
    // straight side.
    for (const auto& p : points) {
        while (k >= 2 && cross(out[k - 2], out[k - 1], p) <= 0) --k;
        out[k++] = p;
    }
    // Walks back for the upper chain; the limit in lower keeps the finished lower chain from being
    // popped.
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(out[k - 2], out[k - 1], points[i]) <= 0) --k;
        out[k++] = points[i];
    }
    // The walk ends on the starting point, so the repeated last entry is cut.
    out.resize(k - 1);
    return out;
}

// Areas are measured again after each removal, since it changes both neighbours' triangles.
// Dropping corners only shrinks the polygon, so opaque pixels at a lost corner can end up outside.
void thin(std::vector<engine::Vec2>& polygon, size_t maxPoints) {
    while (polygon.size() > maxPoints) {
        size_t cheapest = 0;
        float least = 1e30f;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const auto& prev = polygon[(i + polygon.size() - 1) % polygon.size()];
            const auto& next = polygon[(i + 1) % polygon.size()];
            const float area = std::abs(cross(prev, polygon[i], next));
            if (area < least) {
                least = area;
                cheapest = i;
            }
        }
        polygon.erase(polygon.begin() + static_cast<std::ptrdiff_t>(cheapest));
    }
}

}  // namespace

std::vector<engine::Vec2> convexOutline(const engine::Bitmap& sprite, size_t maxPoints) {
    const float halfW = static_cast<float>(sprite.width) / 2,
                halfH = static_cast<float>(sprite.height) / 2;
    std::vector<engine::Vec2> corners;
    for (int y = 0; y < sprite.height; ++y)
        for (int x = 0; x < sprite.width; ++x) {
            if (sprite.pixel(x, y)[3] <= 127) continue;
            // Only a pixel on the left or right edge of its row can be a hull corner.
            const bool leftEdge = x == 0 || sprite.pixel(x - 1, y)[3] <= 127;
            const bool rightEdge = x + 1 == sprite.width || sprite.pixel(x + 1, y)[3] <= 127;
            if (!leftEdge && !rightEdge) continue;
            for (int dy = 0; dy <= 1; ++dy)
                for (int dx = 0; dx <= 1; ++dx)
                    corners.push_back({(static_cast<float>(x + dx) - halfW) / kPixelsPerUnit,
                                       (halfH - static_cast<float>(y + dy)) / kPixelsPerUnit});
        }
    auto polygon = hull(std::move(corners));
    thin(polygon, maxPoints);
    return polygon;
}

}  // namespace levelgen
