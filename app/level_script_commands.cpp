// Script commands that play a level by its hidden objects rather than by pixels.
#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/hidden_object_ids.h"
#include "app/modules.h"
#include "app/script_commands.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/services/ads.h"
#include "engine/ui/ui.h"
#include "game/level/CrossPosition.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/ZoomAndPan.h"

namespace app {
namespace {

using engine::Input;
using engine::Vec2;

// A camera closer than this to where it should go is left there: a shorter drag stays under
// the camera controller's 0.25-unit drag threshold and would end as a tap.
constexpr float kCloseEnoughUnits = 0.3f;
// Drags keep to the middle of the view, clear of the HUD's bars: at most these shares of the
// view's width and height from end to end.
constexpr float kDragWidthShare = 0.6f;
constexpr float kDragHeightShare = 0.4f;
constexpr int kMaxDrags = 12;
constexpr int kMaxSettleFrames = 240;
constexpr float kRestingUnits = 1e-4f;  // camera movement per frame that counts as resting

Vec2 topLeftOf(Vec2 screen) {
    return {screen.x, static_cast<float>(engine::Screen::height()) - screen.y};
}

// Every hidden object of the loaded scenes, inactive ones too, by index.
std::vector<game::HiddenObjects*> hiddenObjects() {
    auto objects = engine::findObjectsOfType<game::HiddenObjects>(true);
    std::stable_sort(objects.begin(), objects.end(),
                     [](auto* a, auto* b) { return indexOf(*a) < indexOf(*b); });
    return objects;
}

game::HiddenObjects* findHiddenObject(const std::string& group, int index) {
    for (auto* object : hiddenObjects())
        if (groupOf(*object) == group && indexOf(*object) == index) return object;
    return nullptr;
}

// The collider a tap has to reach: on the object, or on its holder when it is animated.
engine::Collider2D* colliderOf(const game::HiddenObjects& object) {
    engine::GameObject* holder = object.gameObject().parent();
    const engine::GameObject& carrier = object.animated && holder ? *holder : object.gameObject();
    return carrier.getComponent<engine::Collider2D>();
}

bool tappable(const game::HiddenObjects& object) {
    const engine::Collider2D* collider = colliderOf(object);
    return collider && collider->isActiveAndEnabled();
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

// Where the camera can show a world point at its centre.
Vec2 cameraGoalFor(const engine::Camera& camera, Vec2 world) {
    const engine::Vec3 wanted{world, camera.gameObject().position().z};
    return game::ZoomAndPan::instance ? game::ZoomAndPan::instance->ClampCamera(wanted).xy()
                                      : world;
}

// One drag through the middle of the view that moves the camera by up to `offset` world units.
// The pointer gets to the drag's end in one frame, so the drag threshold is passed at once, and
// is held there until the camera, which eases after it, comes to rest.
void dragCamera(ScriptContext& ctx, const engine::Ref<engine::Camera>& camera, Vec2 offset) {
    const float pixelsPerUnit = camera->pixelsPerWorldUnit();
    // The scene follows the pointer, so the pointer moves against the camera; top-left pixels
    // run down.
    Vec2 pixels{-offset.x * pixelsPerUnit, offset.y * pixelsPerUnit};
    const Vec2 view{static_cast<float>(engine::Screen::width()),
                    static_cast<float>(engine::Screen::height())};
    float shrink = 1;
    if (std::abs(pixels.x) > 0)
        shrink = std::min(shrink, view.x * kDragWidthShare / std::abs(pixels.x));
    if (std::abs(pixels.y) > 0)
        shrink = std::min(shrink, view.y * kDragHeightShare / std::abs(pixels.y));
    pixels *= shrink;
    const Vec2 centre = view / 2;
    const Vec2 from = centre - pixels / 2, to = centre + pixels / 2;
    Input::queueMouseDown(from);
    ctx.runFrames(1);
    ctx.pointer = to;
    Input::queueMouseMove(to);
    for (int frame = 0; frame < kMaxSettleFrames && camera; ++frame) {
        const Vec2 before = camera->gameObject().position().xy();
        ctx.runFrames(1);
        if (camera && Vec2::distance(before, camera->gameObject().position().xy()) < kRestingUnits)
            break;
    }
    Input::queueMouseUp(to);
    ctx.runFrames(1);
}

// Pans until the camera shows the point at its centre, the pan limits stop it, or it no
// longer follows (panning switched off, the press held by the HUD).
void panTo(ScriptContext& ctx, engine::Ref<engine::Camera> camera,
           engine::Ref<game::HiddenObjects> object) {
    for (int drag = 0; drag < kMaxDrags && camera && object; ++drag) {
        const Vec2 position = camera->gameObject().position().xy();
        const Vec2 offset = cameraGoalFor(*camera, tapPointOf(*object)) - position;
        if (offset.length() < kCloseEnoughUnits) return;
        dragCamera(ctx, camera, offset);
        if (camera &&
            Vec2::distance(position, camera->gameObject().position().xy()) < kRestingUnits)
            return;
    }
}

bool insideView(Vec2 screen) {
    return screen.x >= 0 && screen.y >= 0 &&
           screen.x <= static_cast<float>(engine::Screen::width()) &&
           screen.y <= static_cast<float>(engine::Screen::height());
}

// What would take a tap at this point instead of the scene, by name, or "": the UI drawn there
// (the HUD, the banner, an overlay, a full-screen ad), else a press guard on the layers the tap
// handler ignores.
std::string coverAt(Vec2 screen, Vec2 world) {
    if (const engine::GameObject* ui = engine::UI::raycast(screen)) return ui->name();
    const game::CrossPosition* taps = game::CrossPosition::instance.get();
    const engine::Collider2D* guard = taps ? taps->pressGuardAt(world) : nullptr;
    return guard ? guard->gameObject().name() : "";
}

bool found(const engine::Ref<game::HiddenObjects>& object) {
    return !object || !tappable(*object);
}

// Why the tap just made did not go to the object, or "": a full-screen ad takes every tap; what
// covered the object took it when the object was not found.
std::string tapTakenElsewhere(const std::string& cover, bool adShowing,
                              const engine::Ref<game::HiddenObjects>& object) {
    if (adShowing) return "a full-screen ad was showing";
    if (!cover.empty() && !found(object)) return "'" + cover + "' covers it";
    return "";
}

// tap-object GROUP INDEX: pans the camera, as a player drags it, until the object of that group
// and index is at the centre of the view or the pan limits stop it, then taps the object's
// screen point. An error when the object cannot be brought into view, or when something else
// took the tap: a full-screen ad, or what covered the object (the HUD, an overlay) when the
// object was not found.
void tapObject(ScriptContext& ctx, const ScriptArgs& args) {
    const std::string& group = args.text(0);
    const int index = args.count(1);
    const std::string name = "hidden object " + group + " " + std::to_string(index);
    engine::Ref<game::HiddenObjects> object = findHiddenObject(group, index);
    if (!object) return ctx.fail("no " + name + " in the scene");
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    if (!camera) return ctx.fail("no main camera (an active Camera tagged MainCamera)");
    panTo(ctx, camera, object);
    if (!object || !camera) return ctx.fail(name + " or the camera went away while panning");
    const Vec2 world = tapPointOf(*object);
    const Vec2 screen = camera->worldToScreenPoint(world);
    if (!insideView(screen)) return ctx.fail(name + " is outside the view after panning");
    const std::string cover = coverAt(screen, world);
    const bool adShowing = engine::ads().fullScreenShowing();
    tapScreenPoint(ctx, topLeftOf(screen));
    if (const std::string why = tapTakenElsewhere(cover, adShowing, object); !why.empty())
        ctx.fail("the tap on " + name + " went elsewhere: " + why);
}

// list-objects FILE: every hidden object still in the scene, by index, as a JSON list of
// {"group", "index", "world": [x, y], "screen": [x, y], "enabled"}; screen points are top-left
// pixels, as the script takes them; enabled tells whether a tap can find the object now.
void listObjects(ScriptContext& ctx, const ScriptArgs& args) {
    const engine::Camera* camera = engine::Camera::main();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto* object : hiddenObjects()) {
        const Vec2 world = object->gameObject().position().xy();
        nlohmann::ordered_json screen = nullptr;  // without a camera
        if (camera) {
            const Vec2 s = topLeftOf(camera->worldToScreenPoint(world));
            screen = {s.x, s.y};
        }
        list.push_back({{"group", groupOf(*object)},
                        {"index", indexOf(*object)},
                        {"world", {world.x, world.y}},
                        {"screen", screen},
                        {"enabled", tappable(*object)}});
    }
    writeScriptFile(ctx, args.text(0), list.dump(2));
}

using A = ScriptArg;
constexpr ScriptArg kGroupIndex[] = {A::Word, A::Count};
constexpr ScriptArg kLevelRest[] = {A::Rest};
constexpr ScriptCommand kLevelCommands[] = {
    {"tap-object", kGroupIndex, "tap-object GROUP INDEX", tapObject},
    {"list-objects", kLevelRest, "list-objects FILE", listObjects},
};

}  // namespace

const engine::Module levelScriptCommandsModule{"level script commands",
                                               [] { addScriptCommands(kLevelCommands); }};

}  // namespace app
