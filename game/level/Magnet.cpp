/*
 * Until activation, update lets the pointer drag the magnet or move it with a tap; Activated sets
 * isActivated, which shuts that off and starts the one-way run. That run fills objects through
 * catchObjects, then the disappear coroutine waits out the pull, fades the magnet and ends in
 * collectCaught. There the surviving objects go to CrossPosition, the tap handler, the use is
 * reported from objsByMagnet, and the magnet destroys its own object. ZoomAndPan's camera panning
 * is locked during a drag and allowed again on release or activation.
 */
#include "game/level/Magnet.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/physics/point_effector_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui.h"
#include "game/analytics/EventLogger.h"
#include "game/core/BoosterKind.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/HiddenObjects.h"
#include "game/level/NoObjectFoundMagnet.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudBoosters.h"

namespace game {

namespace {

// Starts at the object itself and climbs to the root, because an animated holder carries the
// collider while the caught object is its first child.
engine::Collider2D* colliderAtOrAbove(engine::GameObject& object) {
    for (engine::GameObject* at = &object; at; at = at->parent())
        if (auto* collider = at->getComponent<engine::Collider2D>()) return collider;
    return nullptr;
}

// Looks through all colliders under the point, so a hidden object overlapping the magnet does not
// block a drag. A collider on a child of the magnet does not count.
bool isOwnCollider(const engine::GameObject& self, engine::Vec2 point) {
    for (engine::Collider2D* hit : engine::Physics2D::overlapPointAll(point))
        if (&hit->gameObject() == &self) return true;
    return false;
}

// from_chars leaves value untouched when it fails, so empty or non-numeric text gives 0; "12a"
// gives 12.
int numberOf(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

void Magnet::reflect(engine::Fields& f) {
    f.field("pointEffector2D", pointEffector2D)
        .field("lerpSpeed", lerpSpeed)
        .field("whatIsObjects", whatIsObjects)
        .field("shockEffects", shockEffects)
        .method("Activated", &Magnet::Activated);
}

// Taken at once as well as at start, so that the HUD can place its button under a magnet it has
// just spawned.
void Magnet::awake() {
    magnetPos = gameObject().position();
}

void Magnet::start() {
    cam = engine::Camera::main();
    magnetPos = gameObject().position();
}

// The copy is placed before it is activated, and magnetPos is written directly so the caller can
// use it at once, whenever start runs. A copy without a Magnet is destroyed, so no stray object
// stays in the scene.
Magnet* Magnet::spawn(const engine::GameObject& magnetTemplate, engine::Vec3 at) {
    engine::GameObject* copy = engine::Runtime::current().scenes().instantiate(magnetTemplate);
    if (!copy) return nullptr;
    copy->setPosition(at);
    copy->setRotation(0);
    copy->setActive(true);
    auto* magnet = copy->getComponent<Magnet>();
    if (magnet)
        magnet->magnetPos = copy->position();
    else
        engine::destroy(*copy);
    return magnet;
}

void Magnet::Activated() {
    isActivated = true;
    // A drag may have locked the camera, and update no longer runs its release branch once
    // isActivated is set, so the lock is lifted here.
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(true);
    if (pointEffector2D) pointEffector2D->setEnabled(true);
    if (shockEffects) shockEffects->play();
    objects.clear();
    spriteRenderer = gameObject().getComponent<engine::SpriteRenderer>();
    catchObjects();
    startCoroutine(disappear());
}

void Magnet::catchObjects() {
    const auto found = engine::Physics2D::overlapCircleAll(gameObject().position().xy(), kReach,
                                                           static_cast<uint32_t>(whatIsObjects));
    // Takes objects in the order the query returns them, with no sorting by distance. index starts
    // at 1, so after three catches it is 4 and the loop stops.
    for (engine::Collider2D* collider : found) {
        if (index > kMaxCaught) break;
        if (!collider) {
            engine::Log::warning("Collider is null.");
            continue;
        }
        engine::GameObject& object = collider->gameObject();
        // An animator on the collider's object marks a holder: the hidden object is then its first
        // child, otherwise it is the collider's own object.
        if (!object.getComponent<engine::Animator>()) {
            catchObject(object);
        } else if (object.childCount() == 0) {
            engine::Log::warning("Child transform not found for collider with animator.");
        } else {
            catchObject(*object.child(0));
        }
    }
}

// A body without gravity, so that the effector alone moves it; an object that already has a
// body keeps it as it is.
void Magnet::catchObject(engine::GameObject& hidden) {
    if (!hidden.getComponent<engine::Rigidbody2D>())
        hidden.addComponent<engine::Rigidbody2D>().gravityScale = 0;
    if (auto* caught = hidden.getComponent<HiddenObjects>()) {
        objects.emplace_back(caught);
        ++index;
    }
}

// The catch must be finished before this starts, since an empty objects list after the pull is
// what brings up the popup. The final call destroys the magnet, so nothing may follow it.
engine::Routine Magnet::disappear() {
    co_await engine::seconds(kPullSeconds);
    if (objects.empty()) {
        if (auto* popup = engine::findObjectOfType<NoObjectFoundMagnet>())
            popup->ShowPopUp();
        else
            engine::Log::error(
                "NoObjectFoundMagnet is null. Check your scene setup or initialization.");
    }
    const engine::Vec2 startScale = gameObject().localScale() * kFadeStartScale;
    const engine::Color startColour = spriteRenderer ? spriteRenderer->color : engine::Color{};
    // Scale and alpha are computed from the starting values, so they do not compound from frame to
    // frame. At t = 0 the magnet stands at 1.2 times its size; at t = 0.5 it is at 0.6 times with
    // half its alpha.
    for (float t = 0; t < 1; t += engine::Time::deltaTime() / kFadeSeconds) {
        gameObject().setLocalScale(startScale * (1 - t));
        if (spriteRenderer) {
            spriteRenderer->color = startColour;
            spriteRenderer->color.a = startColour.a * (1 - t);
        }
        co_await engine::nextFrame();
    }
    collectCaught();
}

// The order matters: collecting fills objsByMagnet, reportUse sends it and reads the ad flag, and
// only then is the HUD told that the use was reported. A missing manager is logged and does not
// stop the collection.
void Magnet::collectCaught() {
    if (GameManager::instance)
        GameManager::instance->boosterRunEnded();
    else
        engine::Log::error("GameManager is null. Check your scene setup or initialization.");
    HudBoosters* boosters = HudBoosters::current();
    if (boosters)
        boosters->stopped(BoosterKind::Magnet);
    else
        engine::Log::error("UIManager is null. Check your scene setup or initialization.");
    int n = 0;
    for (const auto& caught : objects) {
        // Counted before the null check, so ids keep their catch positions: if the second of three
        // objects is gone, the list holds id1 and id3.
        ++n;
        if (!caught) continue;  // destroyed meanwhile by other means
        objsByMagnet["id" + std::to_string(n)] = numberOf(caught->indexNo);
        collect(*caught);
    }
    reportUse();
    if (boosters) boosters->usageReported(BoosterKind::Magnet);
    objsByMagnet.clear();
    engine::destroy(gameObject());
}

// As a tap would: an object whose collider carries an animator (its own, or its holder's)
// opens first, on the tap handler, so the opening finishes after the magnet has gone. A holder
// sent straight to its card would land without the object's bookkeeping and stay there.
void Magnet::collect(HiddenObjects& caught) {
    engine::GameObject& object = caught.gameObject();
    engine::Collider2D* collider = colliderAtOrAbove(object);
    if (!collider) {
        engine::Log::warning("Collider is null for object: " + object.name());
        return;
    }
    // A tap collected it while the magnet pulled; a second collection would repeat the find.
    if (!collider->enabled()) return;
    CrossPosition* tap = CrossPosition::instance.require("Magnet");
    if (!tap) return;
    // Disabled before the hand-over, so that a caught object sharing this collider stops at the
    // check above instead of collecting it again.
    collider->setEnabled(false);
    if (collider->gameObject().getComponent<engine::Animator>())
        tap->startCoroutine(tap->CollectAnimated(collider));
    else
        tap->CollectObject(collider->gameObject());
}

void Magnet::reportUse() const {
    EventLogger* logger = engine::findObjectOfType<EventLogger>();
    if (!logger) {
        engine::Log::error("EventLogger is null. Check your scene setup or initialization.");
        return;
    }
    const HudBoosters* boosters = HudBoosters::current();
    // The count is the number caught, including objects destroyed since, so it can exceed the
    // entries in the list. The map is sent as JSON text such as {"id1":7,"id3":12}; without a HUD
    // the ad flag is false.
    logger->BoosterUsedEvent(boosters && boosters->adWatched(BoosterKind::Magnet),
                             static_cast<int>(objects.size()), boosterId(BoosterKind::Magnet),
                             nlohmann::json(objsByMagnet).dump());
}

// Press, hold and release are handled in that order, and the following comes last so that a
// release ends the drag within the same frame. The cam check also protects pointerWorld, which
// uses cam unchecked.
void Magnet::update() {
    if (isActivated || !cam) return;
    using engine::Input;
    ZoomAndPan* zoom = ZoomAndPan::instance.get();
    // A raycast walks every canvas: only a frame with the button down asks it.
    const bool pointerActive =
        Input::getMouseButtonDown(0) || Input::getMouseButton(0) || Input::getMouseButtonUp(0);
    const bool overUI = pointerActive && engine::UI::isPointerOverUI();
    // A second finger means a pinch, so it must not start a drag. Only a press on the magnet's own
    // collider does, and the camera is then held still.
    if (Input::getMouseButtonDown(0) && !overUI && Input::touchCount() <= 1) {
        isDragging = isOwnCollider(gameObject(), pointerWorld().xy());
        if (zoom) zoom->CanMovable(!isDragging);
    }
    if (Input::getMouseButton(0) && !overUI && zoom) moving = zoom->moving;
    if (Input::getMouseButtonUp(0) && !overUI) {
        // A release that ends a camera pan or comes during a zoom must not move the magnet;
        // otherwise it jumps to the pointer. The flag is reset only after this test has used it.
        if (!moving && !(zoom && zoom->zoomState)) {
            gameObject().setPosition(pointerWorld());
            magnetPos = gameObject().position();
        }
        moving = false;
        isDragging = false;
        if (zoom) zoom->CanMovable(true);
    }
    if (isDragging) followPointer();
}

// Covers a share of the remaining distance each frame: at lerpSpeed 12 and a 1/60 s frame that is
// 0.2. The clamp keeps a frame longer than 1/12 s from overshooting the pointer.
void Magnet::followPointer() {
    const engine::Vec3 position = gameObject().position();
    gameObject().setPosition(position + (pointerWorld() - position) *
                                            engine::clamp01(lerpSpeed * engine::Time::deltaTime()));
    magnetPos = gameObject().position();
}

// Drops the depth to 0, so a magnet moved by the pointer lies on the z = 0 plane.
engine::Vec3 Magnet::pointerWorld() const {
    return {cam->screenToWorldPoint(engine::Input::mousePosition()), 0};
}

}  // namespace game
