#include "app/object_framing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"
#include "game/level/ZoomAndPan.h"

namespace app {
namespace {

using engine::Input;
using engine::Vec2;

// A camera closer than this to where it should go is left there: a shorter drag stays under
// the camera controller's 0.25-unit drag threshold and would end as a tap.
constexpr float kCloseEnoughUnits = 0.3f;
// Drags keep inside the clear part of the view, at most this share of it from end to end.
constexpr float kDragShare = 0.8f;
constexpr int kDragHalvings = 4;  // tries to fit a drag's ends onto the clear part of the view
constexpr int kMaxDrags = 12;
constexpr int kMaxSettleFrames = 240;
constexpr float kRestingUnits = 1e-4f;  // camera movement per frame that counts as resting
constexpr float kScanStepPixels = 4;    // how finely the clear part of the view is measured
// Points of the collider's box tried when its own point is not clear: a grid this many a side.
constexpr int kSpotGrid = 7;
// Zoom steps are wheel steps; the camera's zoom limits end them, this only bounds the loop.
constexpr int kMaxZoomSteps = 64;

Vec2 viewSize() {
    return {static_cast<float>(engine::Screen::width()),
            static_cast<float>(engine::Screen::height())};
}

bool insideView(Vec2 screen) {
    const Vec2 view = viewSize();
    return screen.x >= 0 && screen.y >= 0 && screen.x <= view.x && screen.y <= view.y;
}

bool clearAt(const engine::Camera& camera, Vec2 screen) {
    return insideView(screen) && coverAt(screen, camera.screenToWorldPoint(screen)).empty();
}

// The object's position when its collider covers it, else the middle of the collider's box
// when that is covered (a ring-shaped picture), else the position.
Vec2 tapPointOf(const game::HiddenObjects& object) {
    const Vec2 position = object.gameObject().position().xy();
    const engine::Collider2D* collider = colliderOf(object);
    if (!collider || collider->overlapPoint(position)) return position;
    const Vec2 middle = collider->bounds().center();
    return collider->overlapPoint(middle) ? middle : position;
}

// The part of the view a tap or a drag reaches the scene in, in bottom-left pixels: the clear
// run through the view's middle, down and up, then left and right through that run's middle.
// Empty when the middle itself is covered (a panel over the scene).
std::optional<engine::Rect> clearPartOfView(const engine::Camera& camera) {
    const Vec2 view = viewSize();
    const auto reach = [&](Vec2 from, Vec2 step) {
        Vec2 at = from;
        while (clearAt(camera, at + step)) at += step;
        return at;
    };
    const Vec2 middle = view / 2;
    if (!clearAt(camera, middle)) return std::nullopt;
    const float bottom = reach(middle, {0, -kScanStepPixels}).y;
    const float top = reach(middle, {0, kScanStepPixels}).y;
    const Vec2 row{middle.x, (bottom + top) / 2};
    const float left = reach(row, {-kScanStepPixels, 0}).x;
    const float right = reach(row, {kScanStepPixels, 0}).x;
    return engine::Rect{left, bottom, right - left, top - bottom};
}

// Where the camera shows a world point at the clear part's middle, within the pan limits.
Vec2 cameraGoalFor(const engine::Camera& camera, const engine::Rect& clear, Vec2 world) {
    const Vec2 fromCentre = (clear.center() - viewSize() / 2) / camera.pixelsPerWorldUnit();
    const engine::Vec3 wanted{world - fromCentre, camera.gameObject().position().z};
    return game::ZoomAndPan::instance ? game::ZoomAndPan::instance->ClampCamera(wanted).xy()
                                      : wanted.xy();
}

// Runs frames until the camera, which eases after the pointer and the wheel, comes to rest.
void settle(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera) {
    for (int frame = 0; frame < kMaxSettleFrames && camera; ++frame) {
        const Vec2 before = camera->gameObject().position().xy();
        const float size = camera->orthographicSize;
        ctx.runFrames(1);
        if (camera &&
            Vec2::distance(before, camera->gameObject().position().xy()) < kRestingUnits &&
            std::abs(size - camera->orthographicSize) < kRestingUnits)
            return;
    }
}

// One drag across the clear part of the view that moves the camera by up to `offset` world
// units; false when no drag long enough to pass the drag threshold fits there. The pointer gets
// to the drag's end in one frame, so the threshold is passed at once, and is held there until
// the camera comes to rest.
bool dragCamera(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera,
                const engine::Rect& clear, Vec2 offset) {
    const float pixelsPerUnit = camera->pixelsPerWorldUnit();
    // The scene follows the pointer, so the pointer moves against the camera.
    Vec2 pixels = -offset * pixelsPerUnit;
    float shrink = 1;
    if (std::abs(pixels.x) > 0)
        shrink = std::min(shrink, clear.w * kDragShare / std::abs(pixels.x));
    if (std::abs(pixels.y) > 0)
        shrink = std::min(shrink, clear.h * kDragShare / std::abs(pixels.y));
    pixels *= shrink;
    const Vec2 centre = clear.center();
    for (int halving = 0; halving <= kDragHalvings; ++halving, pixels *= 0.5f) {
        if (pixels.length() / pixelsPerUnit < kCloseEnoughUnits) return false;
        const Vec2 from = centre - pixels / 2, to = centre + pixels / 2;
        if (!clearAt(*camera, from) || !clearAt(*camera, to)) continue;
        Input::queueMouseDown(topLeftOf(from));
        ctx.runFrames(1);
        ctx.pointer = topLeftOf(to);
        Input::queueMouseMove(ctx.pointer);
        settle(ctx, camera);
        Input::queueMouseUp(ctx.pointer);
        ctx.runFrames(1);
        return true;
    }
    return false;
}

// Pans until the camera shows the point at the clear part's middle, the pan limits stop it, or
// it no longer follows (panning switched off, the press held by the HUD).
void panTo(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera,
           const engine::Ref<game::HiddenObjects>& object, const engine::Rect& clear) {
    for (int drag = 0; drag < kMaxDrags && camera && object; ++drag) {
        const Vec2 position = camera->gameObject().position().xy();
        const Vec2 offset = cameraGoalFor(*camera, clear, tapPointOf(*object)) - position;
        if (offset.length() < kCloseEnoughUnits) return;
        if (!dragCamera(ctx, camera, clear, offset)) return;
        if (camera &&
            Vec2::distance(position, camera->gameObject().position().xy()) < kRestingUnits)
            return;
    }
}

// One wheel step in, with the pointer on the clear part of the view (the wheel over the HUD
// scrolls the tray); false when the camera's zoom limit, or anything else, kept the size.
bool zoomIn(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera,
            const engine::Rect& clear) {
    const float size = camera->orthographicSize;
    ctx.pointer = topLeftOf(clear.center());
    Input::queueMouseMove(ctx.pointer);
    Input::queueWheel(-1);
    ctx.runFrames(1);
    settle(ctx, camera);
    return camera && camera->orthographicSize < size - kRestingUnits;
}

TapSpot spotAt(const engine::Camera& camera, const engine::Collider2D& collider, Vec2 world) {
    TapSpot spot{false, world, camera.worldToScreenPoint(world), ""};
    if (!insideView(spot.screen)) {
        spot.why = "it is outside the view";
    } else if (const std::string cover = coverAt(spot.screen, world); !cover.empty()) {
        spot.why = "'" + cover + "' covers it";
    } else if (const game::CrossPosition* taps = game::CrossPosition::instance.get()) {
        const engine::Collider2D* hit = taps->objectAt(world);
        if (hit != &collider)
            spot.why = hit ? "a tap there finds '" + hit->gameObject().name() + "' first"
                           : "a tap there does not reach it";
    }
    spot.clear = spot.why.empty();
    return spot;
}

// The object's own tap point when it is clear, else the clear point of its collider nearest to
// that (part of the object may show beside the HUD, or beside a neighbour drawn over it).
TapSpot tapSpotOf(const engine::Camera& camera, const game::HiddenObjects& object) {
    const engine::Collider2D* collider = colliderOf(object);
    const Vec2 preferred = tapPointOf(object);
    if (!collider)
        return {false, preferred, camera.worldToScreenPoint(preferred), "it has no collider"};
    const TapSpot own = spotAt(camera, *collider, preferred);
    if (own.clear) return own;
    const engine::Rect box = collider->bounds();
    std::vector<Vec2> points;
    for (int i = 0; i < kSpotGrid; ++i)
        for (int j = 0; j < kSpotGrid; ++j) {
            const Vec2 point{box.x + box.w * (static_cast<float>(i) + 0.5f) / kSpotGrid,
                             box.y + box.h * (static_cast<float>(j) + 0.5f) / kSpotGrid};
            if (collider->overlapPoint(point)) points.push_back(point);
        }
    std::stable_sort(points.begin(), points.end(), [&](Vec2 a, Vec2 b) {
        return Vec2::distance(a, preferred) < Vec2::distance(b, preferred);
    });
    for (Vec2 point : points)
        if (TapSpot spot = spotAt(camera, *collider, point); spot.clear) return spot;
    return own;
}

}  // namespace

engine::Collider2D* colliderOf(const game::HiddenObjects& object) {
    engine::GameObject* holder = object.gameObject().parent();
    const engine::GameObject& carrier = object.animated && holder ? *holder : object.gameObject();
    return carrier.getComponent<engine::Collider2D>();
}

bool tappable(const game::HiddenObjects& object) {
    const engine::Collider2D* collider = colliderOf(object);
    return collider && collider->isActiveAndEnabled();
}

std::string coverAt(Vec2 screen, Vec2 world) {
    if (const engine::GameObject* ui = engine::UI::raycast(screen)) return ui->name();
    const game::CrossPosition* taps = game::CrossPosition::instance.get();
    const engine::Collider2D* guard = taps ? taps->pressGuardAt(world) : nullptr;
    return guard ? guard->gameObject().name() : "";
}

TapSpot frameObject(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera,
                    const engine::Ref<game::HiddenObjects>& object) {
    for (int zoomStep = 0; zoomStep < kMaxZoomSteps; ++zoomStep) {
        const std::optional<engine::Rect> clear = clearPartOfView(*camera);
        if (!clear) {
            const Vec2 middle = viewSize() / 2;
            const Vec2 world = camera->screenToWorldPoint(middle);
            return {false, world, middle, "'" + coverAt(middle, world) + "' covers the view"};
        }
        panTo(ctx, camera, object, *clear);
        if (!camera || !object) return {false, {}, {}, "it or the camera went away while panning"};
        const TapSpot spot = tapSpotOf(*camera, *object);
        if (spot.clear || !zoomIn(ctx, camera, *clear) || !camera || !object) return spot;
    }
    return tapSpotOf(*camera, *object);
}

Vec2 topLeftOf(Vec2 screen) {
    return {screen.x, viewSize().y - screen.y};
}

}  // namespace app
