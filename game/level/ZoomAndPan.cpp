#include "game/level/ZoomAndPan.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/hud/HudBoosters.h"

namespace game {

namespace {

using engine::Vec3;

// Value within [lower, upper]. Crossed limits (a view wider than the picture) give their middle,
// which holds the picture's middle at the view's: sending a value to the limit on its side would
// leave the camera swinging from one to the other for ever, as it eases to a limit past the other.
float clampOrMiddle(float value, float lower, float upper) {
    if (lower > upper) return (lower + upper) / 2;
    if (value < lower) return lower;
    if (value > upper) return upper;
    return value;
}

// Share of the remaining way to cover this frame. At rate 3 a 0.02 s frame covers 6 % of it, so
// motion slows near the goal; at rate 6 a 0.5 s frame gives 3, cut to 1 so that the camera lands
// on the goal instead of overshooting.
float easeFraction(float rate) {
    return engine::clamp01(rate * engine::Time::deltaTime());
}

// Wheel steps as the input layer counts them, in orthographic size per step.
constexpr float kWheelSizePerStep = 0.25f;
// The flights of the magnifier (in) and of the tutorial (back out), per second.
constexpr float kFlyInMoveRate = 3, kFlyInZoomRate = 6;
constexpr float kFlyBackRate = 2, kFlyBackSize = 13;
// After a collection the boosters stay blocked for these two waits.
constexpr float kStopFirstWait = 0.5f, kStopSecondWait = 1.25f;
constexpr float kFirstUseWait = 0.5f;
// The tutorial's flight back: a pause after the flight in ends, then the flight out.
constexpr float kOnBoardPauseSeconds = 0.5f, kOnBoardFlyBackSeconds = 2;
constexpr float kCameraDepth = -10;

}  // namespace

void ZoomAndPan::awake() {
    cam = engine::Camera::main();
    if (!backgroundSprite) return;
    // The picture's position is the centre, not its bounds' centre.
    const engine::Vec2 p = backgroundSprite->gameObject().position().xy();
    const engine::Rect bounds = backgroundSprite->bounds();
    backgroundMinX = p.x - bounds.w / 2;
    backgroundMaxX = p.x + bounds.w / 2;
    backgroundMinY = p.y - bounds.h / 2;
    backgroundMaxY = p.y + bounds.h / 2;
}

void ZoomAndPan::reflect(engine::Fields& f) {
    f.field("smoothness", smoothness)
        .field("zoomOutMin", zoomOutMin)
        .field("zoomOutMax", zoomOutMax)
        .field("backgroundSprite", backgroundSprite)
        .field("OnBoardObj", OnBoardObj)
        .field("animatedOnBoardObj", animatedOnBoardObj)
        .field("animatedOnBoardOverlay", animatedOnBoardOverlay)
        .field("touchEnabled", touchEnabled)
        .field("magnifyEffect", magnifyEffect)
        .field("hintEffect", hintEffect)
        .field("whatIsObject", whatIsObject)
        .method("CanMovable", &ZoomAndPan::CanMovable);
}

void ZoomAndPan::update() {
    if (!cam) return;
    const bool adHoldsPointer = adGuard_.holdsPointer();
    if (touchEnabled && !adHoldsPointer) handlePointer();
    // The wheel over the HUD belongs to the control under it (the tray scrolls), not the scene.
    // The UI is asked only when the wheel turned: a raycast walks every canvas.
    const float wheel = engine::Input::mouseScrollDelta().y;
    const bool wheelOnScene = wheel != 0 && !adHoldsPointer && !engine::UI::isPointerOverUI();
    Zoom(wheelOnScene ? wheel * kWheelSizePerStep : 0);
    fly();
}

// The release clears `moving` only after every per-frame step of the frame, so the tap
// handler still sees the drag in the frame it ends, whatever order the two updates run in.
void ZoomAndPan::lateUpdate() {
    if (touchEnabled && engine::Input::getMouseButtonUp(0)) moving = false;
}

// A press sets a new anchor before the fingers are counted, and two fingers return early so that a
// pinch does not also drag. canMove holds back the drag alone; pinch and wheel keep working. A
// scene without a CrossPosition counts as free to drag.
void ZoomAndPan::handlePointer() {
    using engine::Input;
    if (Input::getMouseButtonDown(0)) {
        zoomState = false;
        isZoomActive = false;
        touchStart = pointerWorld();
    }
    if (Input::touchCount() == 2) {
        pinch();
        return;
    }
    const bool canCollect = !CrossPosition::instance || CrossPosition::instance->canCollect;
    if (Input::getMouseButton(0) && canMove && canCollect) pan();
}

// Position minus delta gives where each finger was a frame ago. Fingers spreading from 200 to 260
// pixels give (200 - 260) * 0.01 = -0.6, a smaller size and so a closer view.
void ZoomAndPan::pinch() {
    zoomState = true;
    isZoomActive = true;
    const engine::Touch a = engine::Input::getTouch(0);
    const engine::Touch b = engine::Input::getTouch(1);
    const float previous =
        engine::Vec2::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
    const float now = engine::Vec2::distance(a.position, b.position);
    Zoom((previous - now) * kPinchScale);
}

void ZoomAndPan::pan() {
    const Vec3 pointer = pointerWorld();
    direction = touchStart - pointer;
    if (zoomState) {
        // First one-finger frame after a pinch: re-anchor under the finger, without a jump.
        zoomState = false;
        touchStart = pointer;
        return;
    }
    if (direction.length() >= kDragThreshold) moving = true;
    // The player's drag takes the camera from a hint's or the magnifier's flight in; the lens
    // stays on its object. A tutorial's flight holds the drag itself.
    if (moving && !isOnBoardActive) firstPhaseOfMagnification = false;
    engine::GameObject& camera = cam->gameObject();
    const Vec3 position = camera.position();
    const Vec3 desired = ClampCamera(position + direction);
    camera.setPosition(position + (desired - position) * followFraction());
}

void ZoomAndPan::Zoom(float increment) {
    cam->orthographicSize =
        clampOrMiddle(cam->orthographicSize + increment, zoomOutMin, zoomOutMax);
    engine::GameObject& camera = cam->gameObject();
    const Vec3 position = camera.position();
    camera.setPosition(position + (ClampCamera(position) - position) * followFraction());
}

Vec3 ZoomAndPan::ClampCamera(Vec3 p) const {
    const float s = cam->orthographicSize;
    const float halfWidth = s * cam->aspect();
    return {clampOrMiddle(p.x, backgroundMinX + halfWidth, backgroundMaxX - halfWidth),
            clampOrMiddle(p.y, backgroundMinY + s - kBottomOverhang, backgroundMaxY - s), p.z};
}

// A flight never shows what lies beyond the picture: it zooms out no further than the player
// can, and each step ends inside the pan limits of the size it reaches, so an object near the
// edge is approached as far as the limits allow. With reduced motion every flight is a cut: the
// camera is where the flight ends at once.
void ZoomAndPan::fly() {
    engine::GameObject& camera = cam->gameObject();
    const Vec3 position = camera.position();
    const bool cut = accessibility::reducedMotion();
    auto step = [cut](float rate) { return cut ? 1.0f : easeFraction(rate); };
    if (firstPhaseOfMagnification) {
        originalOrthoSize = cam->orthographicSize;
        cam->orthographicSize =
            originalOrthoSize + (zoomOutMin - originalOrthoSize) * step(kFlyInZoomRate);
        camera.setPosition(ClampCamera(position + (targetPos - position) * step(kFlyInMoveRate)));
    } else if (secondPhaseOfMagnification) {
        const float outermost = std::min(kFlyBackSize, zoomOutMax);
        cam->orthographicSize += (outermost - cam->orthographicSize) * step(kFlyBackRate);
        camera.setPosition(ClampCamera(position + (originalPos - position) * step(kFlyBackRate)));
    }
}

engine::Collider2D* ZoomAndPan::nearestUnfound() const {
    const engine::Vec2 centre = cam ? cam->gameObject().position().xy() : engine::Vec2{};
    return engine::Physics2D::overlapCircle(centre, kMagnifierReach,
                                            static_cast<uint32_t>(whatIsObject));
}

bool ZoomAndPan::Manified() {
    engine::Collider2D* hit = nearestUnfound();
    if (!hit) return false;
    flyTo(hit->gameObject(), magnifyEffect);
    return true;
}

bool ZoomAndPan::ManifiedForHint() {
    engine::Collider2D* hit = nearestUnfound();
    if (!hit) return false;
    flyTo(hit->gameObject(), hintEffect ? hintEffect : magnifyEffect);
    return true;
}

bool ZoomAndPan::Manified1() {
    if (Manified()) return true;
    engine::Log::warning("OverlapCircle returned null.");
    return false;
}

// Stores where the camera is now as the way back, so it must run before the flight moves anything.
// The caller raises the phase flag itself. Both ends share one depth, which keeps z steady during
// the flight.
void ZoomAndPan::startFlightTo(const engine::GameObject& object) {
    const Vec3 camera = cam ? cam->gameObject().position() : Vec3{};
    originalPos = {camera.x, camera.y, kCameraDepth};
    targetPos = {object.position().x, object.position().y, kCameraDepth};
}

void ZoomAndPan::flyTo(engine::GameObject& object, const engine::Ref<engine::GameObject>& effect) {
    target = &object;
    startFlightTo(object);
    if (PS) engine::destroy(*PS);
    PS = effect ? engine::Runtime::current().scenes().instantiate(*effect, nullptr) : nullptr;
    if (PS) {
        accessibility::applyHighlight(*PS);
        PS->setPosition(object.position());
        PS->setRotation(0);
        PS->setActive(true);
    }
    firstPhaseOfMagnification = true;
}

engine::Routine ZoomAndPan::MagnifingStop(engine::Ref<engine::GameObject> lens,
                                          engine::Ref<engine::GameObject> collected) {
    const bool ownObject =
        collected && target && (collected == target.get() || collected->parent() == target.get());
    if (lens && ownObject) {
        isMagnifierActive = false;
        engine::destroy(*lens);
    }
    firstPhaseOfMagnification = false;
    co_await engine::seconds(kStopFirstWait);
    co_await engine::seconds(kStopSecondWait);
    if (HudBoosters* boosters = HudBoosters::current()) boosters->stopped(BoosterKind::Magnifier);
    if (GameManager::instance) GameManager::instance->boosterRunEnded();
    GameManager::closeHintStagesAfterMagnifier();
}

// Unlike MagnifingStop, only the target itself counts, not an object it holds.
engine::Routine ZoomAndPan::Magnifing1Stop(engine::Ref<engine::GameObject> lens,
                                           engine::Ref<engine::GameObject> collected) {
    if (PowerUpOnBoarding* tutorial = PowerUpOnBoarding::instance.get())
        tutorial->HideMagnifierOnBoard();
    firstPhaseOfMagnification = false;
    co_await engine::seconds(kFirstUseWait);
    // Tested after the wait, so a reference that has emptied in the meantime leaves the lens and
    // isMagnifierActive as they are.
    if (lens && collected && target && collected == target.get()) {
        engine::destroy(*lens);
        isMagnifierActive = false;
    }
    co_await engine::seconds(kFirstUseWait);
}

void ZoomAndPan::ManifiedOnBoard() {
    engine::GameObject* object = OnBoardObj.get();
    if (!object) {
        engine::Collider2D* hit = nearestUnfound();
        if (!hit) return;
        object = &hit->gameObject();
    }
    isOnBoardActive = true;
    startFlightTo(*object);
    firstPhaseOfMagnification = true;
}

void ZoomAndPan::AnimatedObjOnboard() {
    if (animatedOnBoardOverlay) animatedOnBoardOverlay->setActive(true);
    canMove = false;
    isOnBoardActive = true;
    // Without an object there is nowhere to fly; the overlay still asks for the tap.
    if (animatedOnBoardObj) {
        startFlightTo(*animatedOnBoardObj);
        firstPhaseOfMagnification = true;
    }
    engine::Prefs::setInt(keys::AnimatedOnboard, 1);
}

// The first flag has to drop before the second rises, because fly() looks at it first. At rate 2
// for 2 s about 2 % of the way (e^-4) is left when the flight stops.
engine::Routine ZoomAndPan::MagnifingOnBoardStop() {
    firstPhaseOfMagnification = false;
    co_await engine::seconds(kOnBoardPauseSeconds);
    secondPhaseOfMagnification = true;
    co_await engine::seconds(kOnBoardFlyBackSeconds);
    secondPhaseOfMagnification = false;
}

Vec3 ZoomAndPan::pointerWorld() const {
    return Vec3{cam->screenToWorldPoint(engine::Input::mousePosition()), 0};
}

float ZoomAndPan::followFraction() const {
    return easeFraction(smoothness);
}

bool ZoomAndPan::animatedTutorialShown() const {
    return animatedOnBoardOverlay && animatedOnBoardOverlay->activeInHierarchy();
}

void ZoomAndPan::animatedObjectOpening() {
    firstPhaseOfMagnification = false;
    if (animatedOnBoardOverlay) animatedOnBoardOverlay->setActive(false);
    canMove = true;
}

bool ZoomAndPan::tutorialFindLanded() {
    if (!isOnBoardActive) return false;
    isOnBoardActive = false;
    touchEnabled = true;
    return true;
}

}  // namespace game
