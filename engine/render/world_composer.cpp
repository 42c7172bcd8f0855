/*
 * Turns the component tree of the loaded scenes into quads and triangles in target pixels for one
 * camera. compose() refills the per-kind lists through collect(), then runs the sorted pass,
 * lights, lines and particles in that order. The lists are members holding raw component pointers,
 * so the draw methods must follow collect() within the same compose. Positions stay in world units
 * until toTarget(), and lengths are scaled by the camera's pixels per world unit.
 */
#include "engine/render/world_composer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/point_light_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/world_drawable.h"

namespace engine {
namespace {

// Target rows count down from the top while screen points count up from the bottom, so y is
// mirrored: at a screen height of 600, screen y 100 becomes 500.
Vec2 toTarget(const Camera& camera, Vec2 world) {
    Vec2 s = camera.worldToScreenPoint(world);
    return {s.x, static_cast<float>(Screen::height()) - s.y};
}

// Edges that merely touch count as overlapping: a box from x 0 to 2 overlaps one that starts at x
// 2.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x <= b.x + b.w && b.x <= a.x + a.w && a.y <= b.y + b.h && b.y <= a.y + a.h;
}

Rect viewRect(const Camera& camera) {
    Vec2 size = camera.viewSize();
    Vec2 centre = camera.gameObject().position().xy();
    return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
}

// halfSize is in target pixels, and corners and uvs must run in the same order. The uvs are in
// texture pixels, not 0 to 1, hence the lookup of the built-in picture's size.
void addCentredQuad(DrawList& out, const TextureRef& texture, BlendMode blend, Vec2 centre,
                    float halfSize, Color color) {
    const Bitmap& picture = builtinPicture(texture.builtin);
    float w = static_cast<float>(picture.width), h = static_cast<float>(picture.height);
    const Vec2 corners[4] = {{centre.x - halfSize, centre.y - halfSize},
                             {centre.x + halfSize, centre.y - halfSize},
                             {centre.x + halfSize, centre.y + halfSize},
                             {centre.x - halfSize, centre.y + halfSize}};
    const Vec2 uvs[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    out.addQuad(texture, blend, std::nullopt, corners, uvs, color);
}

}  // namespace

void WorldComposer::collect(Runtime& rt) {
    sorted_.clear();
    sprites_.clear();
    lights_.clear();
    lines_.clear();
    particles_.clear();
    auto walk = [&](auto& self, GameObject& go) -> void {
        // Returning here also skips the children, so an inactive parent hides its whole subtree.
        if (!go.activeSelf()) return;
        for (const auto& c : go.components()) {
            if (!c->enabled() || c->isDestroying()) continue;
            Component* raw = c.get();
            // The chain puts a component in at most one list; a WorldDrawable whose drawsInWorld()
            // is false still goes on to the later tests.
            if (auto* s = dynamic_cast<SpriteRenderer*>(raw))
                sorted_.push_back({s->sortingLayer, s->sortingOrder, s, nullptr});
            else if (auto* d = dynamic_cast<WorldDrawable*>(raw); d && d->drawsInWorld())
                sorted_.push_back({d->worldSortingLayer(), d->worldSortingOrder(), nullptr, d});
            else if (auto* l = dynamic_cast<PointLight2D*>(raw))
                lights_.push_back(l);
            else if (auto* r = dynamic_cast<LineRenderer*>(raw))
                lines_.push_back(r);
            else if (auto* p = dynamic_cast<ParticleSystem*>(raw))
                particles_.push_back(p);
        }
        for (const auto& child : go.children()) self(self, *child);
    };
    for (Scene* scene : rt.scenes().loadedScenes())
        for (const auto& root : scene->roots) walk(walk, *root);
    // The sort must be stable, because ties keep the order of the walk, parents before children:
    // orders 1, 0, 0 in one layer become 0, 0, 1 with the two zeros as they were found.
    std::stable_sort(sorted_.begin(), sorted_.end(), [](const Sorted& a, const Sorted& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        return a.order < b.order;
    });
    for (const Sorted& entry : sorted_)
        if (entry.sprite) sprites_.push_back(entry.sprite);
}

void WorldComposer::compose(Runtime& rt, Camera& camera, DrawList& out) {
    out.clearColor = camera.backgroundColor;
    collect(rt);
    drawSorted(camera, out);
    drawLights(camera, out);
    drawLines(camera, out);
    drawParticles(camera, out);
}

void WorldComposer::drawSorted(const Camera& camera, DrawList& out) {
    Rect view = viewRect(camera);
    for (const Sorted& entry : sorted_) {
        if (entry.sprite)
            drawSprite(*entry.sprite, camera, view, out);
        else
            entry.drawable->drawInWorld(out);
    }
}

void WorldComposer::drawSprite(SpriteRenderer& sprite, const Camera& camera, const Rect& view,
                               DrawList& out) {
    if (sprite.color.a <= 0) return;
    const SpritePicture* picture = sprite.picture();
    if (!picture || !overlaps(sprite.bounds(), view)) return;
    auto world = sprite.worldCorners();  // lower-left, lower-right, upper-right, upper-left
    // worldCorners() starts at the lower left, the uvs below at the top left, so the corners are
    // taken in the order 3, 2, 1, 0.
    const Vec2 corners[4] = {toTarget(camera, world[3]), toTarget(camera, world[2]),
                             toTarget(camera, world[1]), toTarget(camera, world[0])};
    const PictureRegion& r = picture->region;
    float left = static_cast<float>(r.x), right = static_cast<float>(r.x + r.w);
    float top = static_cast<float>(r.y), bottom = static_cast<float>(r.y + r.h);
    // Mirrors the texture columns and leaves the corners alone, so culling is unaffected: a region
    // at x 10, 20 wide, is then read from 30 to 10.
    if (sprite.flipX) std::swap(left, right);
    const Vec2 uvs[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
    out.addQuad({picture->source, r.file, BuiltinTexture::Solid}, BlendMode::Alpha, std::nullopt,
                corners, uvs, sprite.color);
}

void WorldComposer::drawLights(const Camera& camera, DrawList& out) {
    TextureRef glow{nullptr, "", BuiltinTexture::Glow};
    for (PointLight2D* light : lights_) {
        // A negative intensity counts as 0. Each channel is clamped after scaling: 0.5 at
        // intensity 3 gives 1.5, drawn as 1.
        float k = std::max(light->intensity, 0.0f);
        Color c{clamp01(light->color.r * k), clamp01(light->color.g * k),
                clamp01(light->color.b * k), 1};
        addCentredQuad(out, glow, BlendMode::Additive,
                       toTarget(camera, light->gameObject().position().xy()),
                       light->radius * camera.pixelsPerWorldUnit(), c);
    }
}

void WorldComposer::drawLines(const Camera& camera, DrawList& out) {
    float ppu = camera.pixelsPerWorldUnit();
    for (LineRenderer* line : lines_) {
        auto points = line->worldPoints();
        size_t segments = points.size() - 1;
        std::vector<DrawVertex> tris;
        for (size_t i = 0; i < segments; ++i) {
            Vec2 a = toTarget(camera, points[i]), b = toTarget(camera, points[i + 1]);
            Vec2 dir = (b - a).normalized();
            Vec2 normal{-dir.y, dir.x};
            // Width follows the point's index, not the distance along the line: three points from
            // width 2 to 0 get 2, 1 and 0 however they are spaced.
            float ta = static_cast<float>(i) / static_cast<float>(segments);
            float tb = static_cast<float>(i + 1) / static_cast<float>(segments);
            Vec2 na = normal * (lerp(line->startWidth, line->endWidth, ta) * ppu / 2);
            Vec2 nb = normal * (lerp(line->startWidth, line->endWidth, tb) * ppu / 2);
            DrawVertex q[4] = {{a + na, {}, line->color},
                               {b + nb, {}, line->color},
                               {b - nb, {}, line->color},
                               {a - na, {}, line->color}};
            for (int k : {0, 1, 2, 0, 2, 3}) tris.push_back(q[k]);
        }
        out.addTriangles({}, BlendMode::Alpha, std::nullopt, tris);
    }
}

void WorldComposer::drawParticles(const Camera& camera, DrawList& out) {
    float ppu = camera.pixelsPerWorldUnit();
    TextureRef disc{nullptr, "", BuiltinTexture::Disc};
    for (ParticleSystem* system : particles_) {
        // sizeAt() is a full width in world units, so half of it, in pixels, goes to the quad.
        for (const Particle& p : system->particles())
            addCentredQuad(out, disc, BlendMode::Alpha, toTarget(camera, p.position),
                           system->sizeAt(p) * ppu / 2, system->colorAt(p));
    }
}

}  // namespace engine
