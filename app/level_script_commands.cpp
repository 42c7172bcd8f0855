// Script commands that play a level by its hidden objects rather than by pixels.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/hidden_object_ids.h"
#include "app/modules.h"
#include "app/object_framing.h"
#include "app/script_commands.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/services/ads.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"

namespace app {
namespace {

using engine::Vec2;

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

bool found(const engine::Ref<game::HiddenObjects>& object) {
    return !object || !tappable(*object);
}

// tap-object GROUP INDEX: brings the object of that group and index clear of the HUD, as a
// player would (drags the scene, zooms in when dragging alone cannot), then taps it there. An
// error, without a tap, when even the closest zoom leaves it covered, outside the view or behind
// a neighbour a tap would find first; an error after the tap when something else took it (a
// full-screen ad) or the tap did not find the object.
void tapObject(ScriptContext& ctx, const ScriptArgs& args) {
    const std::string& group = args.text(0);
    const int index = args.count(1);
    const std::string name = "hidden object " + group + " " + std::to_string(index);
    engine::Ref<game::HiddenObjects> object = findHiddenObject(group, index);
    if (!object) return ctx.fail("no " + name + " in the scene");
    engine::Ref<engine::Camera> camera = engine::Camera::main();
    if (!camera) return ctx.fail("no main camera (an active Camera tagged MainCamera)");
    if (engine::ads().fullScreenShowing()) {
        tapScreenPoint(ctx, topLeftOf(camera->worldToScreenPoint(object->gameObject().position())));
        return ctx.fail("the tap on " + name + " went elsewhere: a full-screen ad was showing");
    }
    const TapSpot spot = frameObject(ctx, camera, object);
    if (!object || !camera) return ctx.fail(name + " or the camera went away while panning");
    if (!spot.clear) return ctx.fail(name + " cannot be tapped at the closest zoom: " + spot.why);
    const bool adShowing = engine::ads().fullScreenShowing();
    tapScreenPoint(ctx, topLeftOf(spot.screen));
    if (adShowing)
        return ctx.fail("the tap on " + name + " went elsewhere: a full-screen ad was showing");
    if (!found(object)) ctx.fail("the tap on " + name + " did not find it");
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
