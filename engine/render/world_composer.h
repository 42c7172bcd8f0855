#pragma once
// Turns the world seen by a camera into draw commands: every active SpriteRenderer and
// WorldDrawable (such as a camera-mode Canvas) of the loaded scenes sorted by sorting layer, then
// order, then hierarchy order; then point lights (additive), lines and particles. Sprites wholly
// outside the view are skipped.
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/sorting_layer.h"
#include "engine/scene/runtime.h"

namespace engine {

class SpriteRenderer;
class WorldDrawable;

class WorldComposer {
public:
    void compose(Runtime& rt, Camera& camera, DrawList& out);
    // The sprites of the last compose in drawing order (culled ones included).
    const std::vector<SpriteRenderer*>& sortedSprites() const { return sprites_; }

private:
    // A sprite or another drawable in the sorted pass; exactly one of the two is set.
    struct Sorted {
        SortingLayer layer;
        int order = 0;
        SpriteRenderer* sprite = nullptr;
        WorldDrawable* drawable = nullptr;
    };

    void collect(Runtime& rt);
    void drawSorted(const Camera& camera, DrawList& out);
    void drawSprite(SpriteRenderer& sprite, const Camera& camera, const Rect& view, DrawList& out);
    void drawLights(const Camera& camera, DrawList& out);
    void drawLines(const Camera& camera, DrawList& out);
    void drawParticles(const Camera& camera, DrawList& out);

    std::vector<Sorted> sorted_;
    std::vector<SpriteRenderer*> sprites_;
    std::vector<class PointLight2D*> lights_;
    std::vector<class LineRenderer*> lines_;
    std::vector<class ParticleSystem*> particles_;
};

}  // namespace engine
