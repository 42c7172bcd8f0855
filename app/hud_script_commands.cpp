// Script commands that use the HUD as a player does and report what the player sees.
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "app/cloud_script_commands.h"
#include "app/hidden_object_ids.h"
#include "app/home_state.h"
#include "app/modules.h"
#include "app/script_commands.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui.h"
#include "game/ads/ApplovinController.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/core/Toast.h"
#include "game/home/BackKey.h"
#include "game/home/RateUsPanel.h"
#include "game/home/Settings.h"
#include "game/level/CompassUI.h"
#include "game/level/GameManager.h"
#include "game/level/Magnet.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/RewardFlight.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// The pieces are views into `path`, so its text must outlive them. "Panel/Close" gives Panel and
// Close, and a path without a slash gives one name.
std::vector<std::string_view> splitPath(std::string_view path) {
    std::vector<std::string_view> names;
    for (size_t start = 0;;) {
        const size_t slash = path.find('/', start);
        // For the last piece `slash` is npos, and the huge length that results makes substr run to
        // the end of the text.
        names.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) return names;
        start = slash + 1;
    }
}

// The object's name and its ancestors' end with the path's names, last name last.
bool endsWithPath(const engine::GameObject& object, const std::vector<std::string_view>& names) {
    const engine::GameObject* at = &object;
    // Compares from the last name upwards while climbing the parents: "Panel/Close" needs an
    // object Close whose parent is Panel, whatever lies above that. A path with more names than
    // the object has ancestors runs into a null parent and fails.
    for (auto name = names.rbegin(); name != names.rend(); ++name, at = at->parent())
        if (!at || at->name() != *name) return false;
    return true;
}

void collectMatches(engine::GameObject& object, const std::vector<std::string_view>& names,
                    std::vector<engine::GameObject*>& out) {
    if (endsWithPath(object, names)) out.push_back(&object);
    // The search goes on below a match, so a Close inside another Close yields both, and
    // press-button then refuses the name as ambiguous.
    for (size_t i = 0; i < object.childCount(); ++i) collectMatches(*object.child(i), names, out);
}

// Every object of the loaded scenes, hidden ones too, whose path ends with `path`.
std::vector<engine::GameObject*> objectsAt(std::string_view path) {
    const auto names = splitPath(path);
    std::vector<engine::GameObject*> found;
    for (engine::Scene* scene : engine::Runtime::current().scenes().loadedScenes())
        for (const auto& root : scene->roots) collectMatches(*root, names, found);
    return found;
}

// The control a player presses on the object: a button, a toggle or a text field.
engine::Component* pressableOn(const engine::GameObject& object) {
    // The first fitting component in the object's own order wins. Null is passed on to
    // unpressable, which words the error.
    for (const auto& c : object.components())
        if (dynamic_cast<engine::Button*>(c.get()) || dynamic_cast<engine::Toggle*>(c.get()) ||
            dynamic_cast<engine::InputField*>(c.get()))
            return c.get();
    return nullptr;
}

// Why the control cannot be pressed now, or "".
std::string unpressable(const engine::Component* control, const std::string& path) {
    // This test has to come first, because the ones below dereference the control.
    if (!control) return "'" + path + "' is no button, toggle or text field";
    // The cast relies on every type pressableOn accepts being a PointerTarget; a type added there
    // must be one too.
    const auto* target = dynamic_cast<const engine::PointerTarget*>(control);
    if (!control->gameObject().activeInHierarchy()) return "button '" + path + "' is hidden";
    if (!target->interactableNow()) return "button '" + path + "' is not interactable";
    // pressButton reads the rectangle from this component without testing again, so a control
    // lacking it has to be refused here.
    if (!control->gameObject().getComponent<engine::RectTransform>())
        return "button '" + path + "' has no RectTransform";
    return "";
}

// press-button NAME|PATH: presses and releases the middle of the control's rectangle as a
// pointer would, so what covers the control takes the press instead (and the command says so).
void pressButton(ScriptContext& ctx, const ScriptArgs& args) {
    const std::string& path = args.text(0);
    const auto matches = objectsAt(path);
    if (matches.empty()) return ctx.fail("no object named '" + path + "'");
    // Hidden objects count as matches too, so a visible button can be ambiguous because of a
    // hidden namesake.
    if (matches.size() > 1)
        return ctx.fail(std::to_string(matches.size()) + " objects named '" + path +
                        "'; name it by a path of names, such as Parent/" + path);
    engine::Ref<engine::Component> control = pressableOn(*matches.front());
    if (const std::string why = unpressable(control.get(), path); !why.empty())
        return ctx.fail(why);
    const engine::Vec2 centre =
        control->gameObject().getComponent<engine::RectTransform>()->screenRect().center();
    // Asked before any frame runs, since the press itself may hide, move or destroy the control.
    // The answer is kept until the press is over.
    const bool reachable = engine::UI::pressTarget(centre) == control.get();
    // The UI rectangle measures y from the bottom and the input queue from the top. On a screen
    // 1080 high, a centre at y = 200 is pressed at 880.
    const engine::Vec2 topLeft{centre.x, static_cast<float>(engine::Screen::height()) - centre.y};
    ctx.pointer = topLeft;
    // Press and release go into separate frames, so the game sees the button held for one frame
    // before it is let go.
    engine::Input::queueMouseDown(topLeft);
    ctx.runFrames(1);
    engine::Input::queueMouseUp(topLeft);
    ctx.runFrames(1);
    // Reported only now: a covered press is still delivered to whatever lies on top, as a player's
    // would be, and its effects remain although the command fails.
    if (!reachable) ctx.fail("button '" + path + "' is covered: the press went elsewhere");
}

// type TEXT: the text, as typed in one frame, into the field that has the focus.
void typeText(ScriptContext& ctx, const ScriptArgs& args) {
    if (!engine::InputField::focused())
        return ctx.fail("no text field has the focus; press-button one first");
    engine::Input::queueText(args.text(0));
    // Runs a frame so that the queued text is handed to the game before the next command starts.
    ctx.runFrames(1);
}

// Names the object as other script commands do, by group and index. An object in group Key with
// the index text "7" gives index 7, while "7a" gives -1. Null means no object, or no HiddenObjects
// on it or on its first child.
Json hiddenObjectOf(const engine::GameObject* object) {
    if (!object) return nullptr;
    const auto* hidden = object->getComponent<game::HiddenObjects>();
    if (!hidden && object->childCount() > 0)  // an animated object's holder
        hidden = object->child(0)->getComponent<game::HiddenObjects>();
    if (!hidden) return nullptr;
    return {{"group", groupOf(*hidden)}, {"index", indexOf(*hidden)}};
}

bool hudObjectShown(const engine::Ref<engine::GameObject>& object) {
    return object && object->activeInHierarchy();
}

Json booster(game::BoosterKind kind, int count, const engine::Ref<engine::Text>& label, bool active,
             const engine::Ref<engine::GameObject>& offer) {
    // `label` is the text on the HUD, not `count` turned into text, so the dump shows when the two
    // differ.
    return {{"count", count},
            {"label", label ? Json(label->text) : Json(nullptr)},
            {"active", active},
            {"offerOpen", hudObjectShown(offer)},
            {"flying", game::RewardFlight::unlanded(kind)}};
}

Json compassTarget() {
    const auto* compass = engine::findObjectOfType<game::CompassUI>();
    return compass ? hiddenObjectOf(compass->target.get()) : Json(nullptr);
}

Json lens() {
    const game::ZoomAndPan* camera = game::ZoomAndPan::instance.get();
    // The target counts only while `PS` is set; an object still held in `target` without it is
    // reported as null.
    return camera && camera->PS ? hiddenObjectOf(camera->target.get()) : Json(nullptr);
}

// The step whose overlay is shown (1 to 3); 4 once the tutorial was completed in this visit; 0
// when it does not run here.
int tutorialStep() {
    const auto* tutorial = game::StandardModeOnBoarding::instance.get();
    if (!tutorial || !tutorial->gameObject().activeInHierarchy()) return 0;
    const engine::Ref<engine::GameObject>* overlays[] = {&tutorial->StandardModeOnBoard1,
                                                         &tutorial->StandardModeOnBoard2,
                                                         &tutorial->StandardModeOnBoard3};
    // Steps count from 1 and the array from 0, so step 2 reads overlays[1]. If several overlays
    // show at once, the lowest step wins.
    for (int step = 1; step <= 3; ++step)
        if (hudObjectShown(*overlays[step - 1])) return step;
    // Reached only when the tutorial object is active and none of its overlays shows. The stored
    // key then tells a finished tutorial (4) from one that shows no step (0).
    return engine::Prefs::hasKey(game::keys::StandardModeOnBoarding) ? 4 : 0;
}

Json tutorialTarget() {
    const game::ZoomAndPan* camera = game::ZoomAndPan::instance.get();
    const int step = tutorialStep();
    // Only steps 1 and 2 report an object. At 0, 3 and 4 the result is null even if the camera
    // still holds one.
    return camera && step >= 1 && step <= 2 ? hiddenObjectOf(camera->OnBoardObj.get())
                                            : Json(nullptr);
}

// Each owner is tested separately, so a scene lacking one of them still lists the overlays of the
// others. With nothing shown the result is an empty array, not null.
Json shownOverlays() {
    Json names = Json::array();
    auto add = [&](const engine::Ref<engine::GameObject>& overlay) {
        if (hudObjectShown(overlay)) names.push_back(overlay->name());
    };
    if (const auto* tutorial = game::StandardModeOnBoarding::instance.get()) {
        add(tutorial->StandardModeOnBoard1);
        add(tutorial->StandardModeOnBoard2);
        add(tutorial->StandardModeOnBoard3);
    }
    if (const auto* camera = game::ZoomAndPan::instance.get()) add(camera->animatedOnBoardOverlay);
    if (const auto* boosters = game::PowerUpOnBoarding::instance.get()) {
        add(boosters->PowerUpOnBoard1);
        add(boosters->PowerUpOnBoard2);
        add(boosters->PowerUpOnBoard3);
    }
    return names;
}

Json cameraState() {
    const engine::Camera* camera = engine::Camera::main();
    if (!camera) return nullptr;
    const engine::Vec3 at = camera->gameObject().position();
    return {{"x", at.x}, {"y", at.y}, {"size", camera->orthographicSize}};
}

Json levelState(const game::UIManager& hud) {
    Json state;
    // Progress comes from the HUD's own counters; the objects in the scene are not counted.
    state["found"] = hud.countProgressBar;
    state["total"] = hud.maxCountProgressBar;
    using game::BoosterKind;
    state["boosters"] = {
        {"Magnet", booster(BoosterKind::Magnet, hud.magnetsCount, hud.magnetsCountText,
                           hud.isMagnetActive, hud.magnetAdDialog)},
        {"Compass", booster(BoosterKind::Compass, hud.compassCount, hud.compassCountText,
                            hud.isCompassActive, hud.compassAdDialog)},
        {"Magnifier", booster(BoosterKind::Magnifier, hud.magnifierCount, hud.magnifierCountText,
                              hud.isMagnifierActive, hud.magnifierAdDialog)}};
    state["lens"] = lens();
    state["compassTarget"] = compassTarget();
    state["magnetOnScene"] = static_cast<bool>(hud.magnetScript);
    state["tutorialStep"] = tutorialStep();
    state["tutorialTarget"] = tutorialTarget();
    state["overlays"] = shownOverlays();
    const auto* manager = game::GameManager::instance.get();
    // Asks for the object's own flag, unlike the other overlays: a hint switched on under a hidden
    // parent still counts as shown.
    state["hintShown"] = manager && manager->FindObjTimer && manager->FindObjTimer->activeSelf();
    state["camera"] = cameraState();
    state["levelComplete"] = hudObjectShown(hud.endScreen);
    return state;
}

Json settingsState() {
    // A key not yet stored reads as the shared default. Any stored number except 1 means off, so 2
    // reads as false.
    auto on = [](std::string_view key) {
        return engine::Prefs::getInt(key, game::keys::defaults::setting) == 1;
    };
    // Apart from `open`, the values do not depend on a settings panel being there. Notifications
    // have their own default of 0 and stay off until a 1 is stored.
    return {{"open", engine::findObjectOfType<game::Settings>() != nullptr},
            {"music", on(game::keys::Music)},
            {"sound", on(game::keys::Sound)},
            {"vibration", on(game::keys::Vibration)},
            {"notifications", engine::Prefs::getInt(game::keys::PNs, 0) == 1},
            {"largeText", game::accessibility::largeText()},
            {"reducedMotion", game::accessibility::reducedMotion()},
            {"highContrast", game::accessibility::highContrast()}};
}

// The settings, rating and feedback panels and the go-home question shown now, by object name,
// after `homeScenePanels`.
Json openPanels(Json homeScenePanels) {
    // Takes over the home scene's array and appends to it, so home panels come first. Every
    // settings and rating panel found adds its name, even when two share one.
    Json names = std::move(homeScenePanels);
    for (const auto* settings : engine::findObjectsOfType<game::Settings>())
        names.push_back(settings->gameObject().name());
    for (const auto* panel : engine::findObjectsOfType<game::RateUsPanel>())
        names.push_back(panel->gameObject().name());
    if (const auto* back = engine::findObjectOfType<game::BackKey>();
        back && hudObjectShown(back->goHomeDialog))
        names.push_back(back->goHomeDialog->name());
    return names;
}

// These must match the keys levelState sets. dumpState writes them as null when there is no HUD,
// so a field added there but not here would vanish from the dump outside a level.
constexpr const char* kLevelFields[] = {
    "found",        "total",          "boosters", "lens",      "compassTarget", "magnetOnScene",
    "tutorialStep", "tutorialTarget", "overlays", "hintShown", "camera",        "levelComplete"};

// The banner, the full-screen ad on screen, the interstitial countdown (seconds left while it
// runs, else null) and whether an interstitial is permitted.
Json adsState() {
    Json showing = nullptr;
    engine::AdFormat format{};
    // `format` is read only when the call reports an ad, so its initial value never reaches the
    // output. Any format other than Rewarded and AppOpen is named interstitial.
    if (engine::ads().fullScreenShowing(&format))
        showing = format == engine::AdFormat::Rewarded  ? "rewarded"
                  : format == engine::AdFormat::AppOpen ? "appopen"
                                                        : "interstitial";
    const auto* controller = game::ApplovinController::instance.get();
    // The countdown is given only while IsCooldown is set, which keeps a leftover number out of
    // the dump. For canShowInterstitial the key's presence decides; its stored value is not read.
    return {
        {"banner", engine::ads().bannerVisible() ? "shown" : "hidden"},
        {"showing", showing},
        {"cooldown", controller && controller->IsCooldown ? Json(controller->InterstitialCooldown)
                                                          : Json(nullptr)},
        {"canShowInterstitial", engine::Prefs::hasKey(game::keys::CanShowInterstitial)}};
}

// dump-state FILE: what the player sees, as JSON; the fields of a level, and those of the home
// scene, are null elsewhere.
void dumpState(ScriptContext& ctx, const ScriptArgs& args) {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    Json state = {{"scene", scene ? Json(scene->name) : Json(nullptr)}};
    if (const game::UIManager* hud = game::UIManager::instance.get()) {
        // update merges the level's fields into the top level, as it does the home scene's below.
        // A new field therefore needs a name no other part uses, or the later one replaces the
        // earlier.
        state.update(levelState(*hud));
    } else {
        for (const char* field : kLevelFields) state[field] = nullptr;
    }
    state["ads"] = adsState();
    state.update(homeState());
    state["settings"] = settingsState();
    state["panels"] = openPanels(homePanels());
    state["cloud"] = cloudState();
    state["outbox"] = engine::analytics().outboxCount();  // events not yet acknowledged
    const game::Toast* toast = game::Toast::instance.get();
    // No toast object and a toast with no text both end up as null.
    const std::string toastText = toast ? toast->shownText() : "";
    state["toast"] = toastText.empty() ? Json(nullptr) : Json(toastText);
    const std::string& path = args.text(0);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << state.dump(2) << '\n';
    // This one test also covers a file that could not be opened, since writing to such a stream
    // does nothing and leaves it failed.
    if (!out) ctx.fail("cannot write " + path);
}

using A = ScriptArg;
constexpr ScriptArg kHudRest[] = {A::Rest};
// Each handler reads its single argument as text(0). No check function is given, so a wrong object
// name or file path shows up only when the command runs.
constexpr ScriptCommand kHudCommands[] = {
    {"press-button", kHudRest, "press-button NAME|PARENT/NAME", pressButton},
    {"dump-state", kHudRest, "dump-state FILE", dumpState},
    {"type", kHudRest, "type TEXT", typeText},
};

}  // namespace

const engine::Module hudScriptCommandsModule{"HUD script commands",
                                             [] { addScriptCommands(kHudCommands); }};

}  // namespace app
