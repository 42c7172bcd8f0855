/*
 * Turns the primary pointer into finds and misses and carries each found object to its tray card.
 * Every frame update() refreshes the zoom-dependent scales, considers an interstitial and then
 * reads the pointer: the press fixes the world point and whether it may collect, the release
 * judges it. A miss shows the cross. A hit runs through coroutines: an opening for animated
 * holders, growth alongside the tray scroll, the jump, the landing and the card's pop. The scale
 * and tray position recorded in start() are what the later steps return to.
 */
#include "game/level/CrossPosition.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "engine/tween/tweens.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "game/ads/ApplovinController.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/core/ScreenSpace.h"
#include "game/level/GameManager.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/PowerUpOnBoarding.h"
#include "game/level/StandardModeOnBoarding.h"
#include "game/level/TrayLayout.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudBoosters.h"
#include "game/level/hud/HudPanels.h"
#include "game/level/hud/HudProgress.h"

namespace game {

namespace {
// The cross and the grown object follow the camera's zoom by these divisors of its size.
constexpr float kCrossSizeDivisor = 13;
constexpr float kGrownSizeDivisor = 20;
constexpr float kGrowSeconds = 0.25f;
constexpr float kCrossSeconds = 1;
constexpr float kOpenSeconds = 1;  // the holder's opening animation
constexpr float kJumpSeconds = 1;
constexpr float kScrollToCardSeconds = 0.4f;
constexpr float kScrollBackSeconds = 0.6f;
constexpr float kReturnPauseSeconds = 0.5f;
constexpr float kPopSeconds = 0.3f;
constexpr float kPopShrink = 0.2f;
constexpr int kLastRestingSlot = tray::kRestingCards - 1;  // the last card shown at rest
// Jump height: (distance - offset) x factor, reference pixels.
constexpr float kJumpDistanceOffset = 89;
constexpr float kJumpHeightFactor = 0.3f;
// The topmost sprite layer, so the flight passes above the scene's art.
constexpr std::string_view kFlightLayer = "Cursor Layer";
constexpr int kFlightOrder = 10;
constexpr float kInterstitialLeadSeconds = 10;  // of the level scene before an interstitial
constexpr float kLeadInSlideSpeed = 7500;       // reference px per second
constexpr float kLeadInSeconds = 1;             // the lead-in rests before the ad
constexpr float kQuietSeconds = 1;              // without a press before a due interstitial
constexpr int kFindVibrationMilliseconds = 100;

// The scene fields hold masks as int; the conversion keeps the bit pattern, even with the top bit
// set.
uint32_t layerMask(int layers) {
    return static_cast<uint32_t>(layers);
}
}  // namespace

void CrossPosition::reflect(engine::Fields& f) {
    f.field("cross", cross)
        .field("crossParent", crossParent)
        .field("cam", cam)
        .field("whatIsObject", whatIsObject)
        .field("ignoredLayers", ignoredLayers)
        .field("scrollRect", scrollRect)
        .field("rightSFX", rightSFX)
        .field("wrongSFX", wrongSFX)
        .field("collectionAreaItems", collectionAreaItems)
        .field("bounceCurve1", bounceCurve1)
        .field("fixedScale", fixedScale);
}

void CrossPosition::start() {
    // The first slot stands for the whole tray: its scale is later written to all the slots.
    if (!collectionAreaItems.empty() && collectionAreaItems[0])
        originalScale = collectionAreaItems[0]->gameObject().localScale();
    if (auto* content = trayContent()) originalPosition = content->anchoredPosition;
    if (engine::Camera* main = engine::Camera::main())
        initialCameraSize = main->orthographicSize / kCrossSizeDivisor;
    if (crossParent)
        crossParent->setLocalScale(
            {initialCameraSize * fixedScale.x, initialCameraSize * fixedScale.y});
}

void CrossPosition::update() {
    engine::Camera* main = engine::Camera::main();
    if (!main) {
        engine::Log::errorOnce("Main camera is null.");
        return;
    }
    // readPointer() and evaluateTap() use ZoomAndPan and GameManager without testing them, and
    // pointerWorld() relies in the same way on the main camera tested above. Keep these checks
    // ahead of the calls below.
    if (!crossParent || !cross || !GameManager::instance || !ZoomAndPan::instance ||
        !HudPanels::current()) {
        engine::Log::errorOnce("Required objects are null.");
        return;
    }
    // An orthographic size of 6.5 gives 0.5, and 13 gives 1. The scale grows with the visible
    // height, so what hangs under crossParent keeps its size on screen.
    const float size = main->orthographicSize / kCrossSizeDivisor;
    crossParent->setLocalScale({size * fixedScale.x, size * fixedScale.y});
    // This also overwrites the slot PopIn() is animating, so the pop shows only if its write comes
    // later in the frame than this one.
    for (auto& slot : collectionAreaItems)
        if (slot) slot->gameObject().setLocalScale(originalScale);
    // Written again each frame, so the cross stays on the missed world point whatever has moved
    // its transform since.
    cross->setPosition(crossPosition);
    triggerInterstitial();
    readPointer();
}

// The first in-game interstitial needs no countdown. While the permission stands, a quiet moment
// starts the lead-in, one at a time; the controller spends the permission as the lead-in asks.
void CrossPosition::triggerInterstitial() {
    using engine::Input;
    // Noted ahead of the early returns, so the quiet time is already right in the frame where the
    // thresholds are first met.
    if (Input::getMouseButton(0) || Input::getMouseButtonUp(0) || Input::touchCount() > 0)
        lastPointerTime_ = engine::Time::time();
    const int found = engine::Prefs::getInt(keys::TOTAL_OBJECTS, 0);
    const int needed =
        engine::Prefs::getInt(keys::ObjectsForInterstitial, keys::defaults::objectsForInterstitial);
    if (found < needed) return;
    if (HudProgress::current()->secondsInLevel() < kInterstitialLeadSeconds) return;
    ApplovinController::permitFirstInGameInterstitial();
    if (leadInRunning_ || !ApplovinController::interstitialPermitted() || !quietMoment()) return;
    // Set before the routine starts. Without a controller the routine clears the flag and ends,
    // and setting it afterwards could leave it true and block later lead-ins.
    leadInRunning_ = true;
    startCoroutine(showMidGameAd());
}

// A due interstitial waits for a quiet moment, so it never takes the tap that made it due nor
// cuts into a drag: no press held or released within kQuietSeconds, nothing holding the camera
// (a drag, an open settings or rating panel, a held tray), and no offer, level-complete panel or
// tutorial overlay open.
bool CrossPosition::quietMoment() const {
    // The initial -1e9 lets a level without a press yet count as quiet.
    if (engine::Time::time() - lastPointerTime_ < kQuietSeconds) return false;
    const ZoomAndPan* zoom = ZoomAndPan::instance.get();
    if (zoom && (zoom->moving || !zoom->canMove)) return false;
    const HudPanels* panels = HudPanels::current();
    return panels && !panels->panelOpen();
}

// Slides the controller's announcement in from where it rests, holds it, then asks for the ad.
engine::Routine CrossPosition::showMidGameAd() {
    // Held as a Ref because the routine waits several times before it uses the controller, and it
    // is tested again before the ad is requested.
    engine::Ref<ApplovinController> controller = ApplovinController::instance.get();
    if (!controller) {
        leadInRunning_ = false;
        co_return;
    }
    engine::Ref<engine::GameObject> screen = controller->preInterstitialScreen;
    if (screen) screen->setActive(true);
    auto* rect = screen ? screen->getComponent<engine::RectTransform>() : nullptr;
    // At 60 frames a second a step is 7500 / 60 = 125 pixels, so a screen resting at 1000 arrives
    // in 8 frames. The clamp to 0 matters: a step past it would swing the screen from side to side
    // and the loop's exact test might not be met.
    while (screen && rect && rect->anchoredPosition.x != 0) {
        const float step = engine::Time::deltaTime() * kLeadInSlideSpeed;
        const float x = rect->anchoredPosition.x;
        rect->anchoredPosition.x = x > 0 ? std::max(0.0f, x - step) : std::min(0.0f, x + step);
        co_await engine::nextFrame();
    }
    co_await engine::seconds(kLeadInSeconds);
    if (screen) screen->setActive(false);
    leadInRunning_ = false;
    if (controller) controller->ShowInterstitialAd("In-game");
}

void CrossPosition::readPointer() {
    if (adGuard_.holdsPointer()) return;  // neither a find nor a miss
    if (engine::Input::getMouseButtonDown(0)) {
        mousePos = engine::Vec3(pointerWorld(), 0);
        // Decided at the press and kept until the release, so a press that began on a guard
        // collects nothing wherever the pointer is lifted. An active magnifier overrides the
        // guard.
        canCollect =
            !pressGuardAt(mousePos.xy()) || HudBoosters::current()->active(BoosterKind::Magnifier);
    }
    if (!engine::Input::getMouseButtonUp(0)) return;
    // A release is dropped when more than one finger is down, while the camera moves, after a
    // guarded press, or while the first magnifier is awaited. It then counts as neither a find nor
    // a miss.
    if (engine::Input::touchCount() > 1 || ZoomAndPan::instance->moving || !canCollect ||
        HudBoosters::current()->firstMagnifierAwaited())
        return;
    evaluateTap();
}

engine::Collider2D* CrossPosition::pressGuardAt(engine::Vec2 world) const {
    return engine::Physics2D::overlapCircle(world, kTapRadius, layerMask(ignoredLayers));
}

engine::Vec2 CrossPosition::pointerWorld() const {
    engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
    return camera->screenToWorldPoint(engine::Input::mousePosition());
}

engine::Collider2D* CrossPosition::objectAt(engine::Vec2 world) const {
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    const float radius = tutorial && tutorial->isOnBoardActivated ? kTutorialTapRadius : kTapRadius;
    return engine::Physics2D::overlapCircle(world, radius, layerMask(whatIsObject));
}

void CrossPosition::evaluateTap() {
    // The point tested is where the press began, since mousePos is not updated at the release.
    engine::Collider2D* hit = objectAt(mousePos.xy());
    GameManager& manager = *GameManager::instance;
    if (!hit) {
        // The sound plays for every miss that gets this far; crossAllowed() withholds only the
        // cross.
        playEffect(wrongSFX);
        if (crossAllowed()) ShowCross(mousePos);
        return;
    }
    manager.tapFound();
    playEffect(rightSFX);
    engine::GameObject& object = hit->gameObject();
    if (object.getComponent<engine::Animator>()) {
        // Switched off before the opening starts, so a second tap during that second cannot hit
        // the same object.
        hit->setEnabled(false);
        startCoroutine(CollectAnimated(hit));
    } else if (!ZoomAndPan::instance->animatedTutorialShown()) {
        // A plain object tapped while the animated tutorial shows does not get here: it keeps its
        // collider, so a later tap can still find it.
        hit->setEnabled(false);
        CollectObject(object);
    }
}

// An absent tutorial does not hold the cross back, but an absent ZoomAndPan does.
bool CrossPosition::crossAllowed() const {
    const ZoomAndPan* zoom = ZoomAndPan::instance.get();
    const StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get();
    const PowerUpOnBoarding* boosterTutorial = PowerUpOnBoarding::instance.get();
    return !(tutorial && tutorial->isOnboarding) &&
           !(boosterTutorial && boosterTutorial->isPowerUpOnBoarding) && zoom &&
           !zoom->animatedTutorialShown() && engine::Input::touchCount() != 2 &&
           !zoom->isZoomActive && !HudBoosters::current()->active(BoosterKind::Magnet);
}

void CrossPosition::playEffect(const std::string& clip) const {
    GameManager* manager = GameManager::instance.get();
    if (manager && manager->soundSource) manager->soundSource->playOneShot(clip);
}

void CrossPosition::ShowCross(engine::Vec3 position) {
    if (!cross) return;
    cross->setActive(false);
    // Repeats the object test with the normal radius, so a direct caller cannot mark a findable
    // object as a miss. The cross was hidden first and stays hidden in that case.
    if (engine::Physics2D::overlapCircle(position.xy(), kTapRadius, layerMask(whatIsObject)))
        return;
    cross->setPosition(position);
    crossPosition = position;
    cross->setActive(true);
    startCoroutine(DisableCross());
}

engine::Routine CrossPosition::DisableCross() {
    co_await engine::seconds(kCrossSeconds);
    if (cross) cross->setActive(false);
}

engine::Routine CrossPosition::CollectAnimated(engine::Ref<engine::Collider2D> hitCol) {
    if (ZoomAndPan* zoom = ZoomAndPan::instance.get()) zoom->animatedObjectOpening();
    engine::Ref<engine::Animator> animator =
        hitCol ? hitCol->gameObject().getComponent<engine::Animator>() : nullptr;
    if (animator) animator->setTrigger("Open");
    co_await engine::seconds(kOpenSeconds);
    // The holder may have gone during the wait, so the reference is tested before it is used
    // again.
    if (!hitCol) co_return;
    engine::GameObject& holder = hitCol->gameObject();
    // Stopped before the collection, so that the animator does not compete with the growth and the
    // jump for the child's transform.
    if (auto* a = holder.getComponent<engine::Animator>()) a->setEnabled(false);
    // evaluateTap() has already done this; it is repeated for callers that have not.
    hitCol->setEnabled(false);
    if (holder.childCount() > 0) CollectObject(*holder.child(0));
}

void CrossPosition::CollectObject(engine::GameObject& collectedObject) {
    if (engine::Prefs::getInt(keys::Vibration, keys::defaults::setting) == 1)
        engine::device().vibrate(kFindVibrationMilliseconds);
    // For an object with an animator the component is looked for among its children too, otherwise
    // on the object alone.
    HiddenObjects* hidden = collectedObject.getComponent<engine::Animator>()
                                ? collectedObject.getComponentInChildren<HiddenObjects>()
                                : collectedObject.getComponent<HiddenObjects>();
    if (hidden) hidden->GrowAndDisappear();
    ZoomAndPan* zoom = ZoomAndPan::instance.get();
    const float s = zoom && zoom->cam ? zoom->cam->orthographicSize : 0;
    // On the camera controller, which owns the lens and the flight; once the magnifier's
    // tutorial has shown in this scene, its stop runs with every collection under a lens.
    const PowerUpOnBoarding* boosterTutorial = PowerUpOnBoarding::instance.get();
    if (zoom && boosterTutorial && boosterTutorial->isMagnifierOnBoardActive && zoom->PS)
        zoom->startCoroutine(zoom->Magnifing1Stop(zoom->PS, &collectedObject));
    if (zoom && zoom->isMagnifierActive && zoom->PS)
        zoom->startCoroutine(zoom->MagnifingStop(zoom->PS, &collectedObject));
    // At an orthographic size of 10 this is 10 / 20 * 2 = 1. Because it follows the zoom, the
    // grown object takes up the same share of the screen at any zoom.
    const float grown = s / kGrownSizeDivisor * 2;
    // Runs beside the scroll started below. Growth takes 0.25 s and the shorter scroll 0.4 s, so
    // the object has its full size before the jump; keep that relation if the durations change.
    startCoroutine(ScaleObject(&collectedObject, {grown, grown, grown}, kGrowSeconds));
    if (auto* sprite = collectedObject.getComponent<engine::SpriteRenderer>()) {
        // The lookup's result is dereferenced directly, so a sorting layer of this name has to
        // exist.
        sprite->sortingLayer = *engine::SortingLayer::fromName(kFlightLayer);
        sprite->sortingOrder = kFlightOrder;
    }
    startCoroutine(ScrollToObject(&collectedObject));
}

engine::Routine CrossPosition::ScaleObject(engine::Ref<engine::GameObject> obj,
                                           engine::Vec3 targetScale, float scaleDuration) {
    if (!obj) {
        engine::Log::error("Object reference is null.");
        co_return;
    }
    const engine::Vec2 initial = obj->localScale();
    const engine::Vec2 target = targetScale.xy();
    float elapsed = 0;
    // The object is tested every frame, as it can be destroyed while it is still growing.
    while (elapsed < scaleDuration && obj) {
        obj->setLocalScale(initial + (target - initial) * engine::clamp01(elapsed / scaleDuration));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // Inside the loop elapsed is below the duration, so the last step falls just short; this write
    // makes the scale exact.
    if (obj) obj->setLocalScale(target);
}

// A card matches when its nameOfItem equals the object's name, and the first match wins. No match
// also gives 0, so such an object flies to the first slot; an empty tray gives 0 as well, which is
// why callers check the range.
int CrossPosition::slotOfCard(const std::string& name) const {
    for (size_t i = 0; i < collectionAreaItems.size(); ++i) {
        const auto& slot = collectionAreaItems[i];
        const Item* card = slot ? slot->gameObject().getComponent<Item>() : nullptr;
        if (card && card->nameOfItem == name) return static_cast<int>(i);
    }
    return 0;
}

engine::RectTransform* CrossPosition::trayContent() const {
    return scrollRect ? scrollRect->content.get() : nullptr;
}

// Needs an index within the tray, which ScrollToObject() checks first. If the viewport or the slot
// is missing, the tray's rest position is returned.
engine::Vec2 CrossPosition::scrollTargetFor(int pos) const {
    const engine::RectTransform* viewport = scrollRect ? scrollRect->viewport.get() : nullptr;
    const engine::RectTransform* slot = collectionAreaItems[static_cast<size_t>(pos)].get();
    if (!viewport || !slot) return originalPosition;
    const engine::Vec2 v = localPositionOf(*viewport);
    const engine::Vec2 s = localPositionOf(*slot);
    // Leaving the tray offset aside, a viewport at 0 that is 600 wide and a slot 100 wide at 900
    // give -900 + 300 - 50 = -650. That brings the slot to 250, half of the 500 units it leaves
    // free, so it sits in the middle.
    return {-(v.x + s.x + tray::kScrollOffsetX) + viewport->size().x * 0.5f - slot->size().x * 0.5f,
            v.y + tray::kScrollOffsetY};
}

// Moves the tray content toward a target by the fraction elapsed / divisor each frame; ends at
// the first frame in which `seconds` have passed (the test comes before the move).
engine::Routine CrossPosition::scrollContent(std::function<engine::Vec2()> target, float seconds,
                                             float divisor) {
    float elapsed = 0;
    while (elapsed < seconds) {
        // The fraction applies to the distance still left, not to the whole way: with a divisor of
        // 0.4, the frame at 0.1 s covers a quarter of the remainder. The target is asked for anew
        // each frame, so it may shift during the scroll.
        if (engine::RectTransform* content = trayContent())
            content->anchoredPosition = engine::Vec2::lerp(content->anchoredPosition, target(),
                                                           engine::clamp01(elapsed / divisor));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
}

engine::Routine CrossPosition::ScrollToObject(engine::Ref<engine::GameObject> collectedObject) {
    const int pos = collectedObject ? slotOfCard(collectedObject->name()) : 0;
    // Only a card beyond the resting ones needs the tray moved to it; for the others the tray goes
    // back to its rest position, where they are in view.
    if (pos > kLastRestingSlot && static_cast<size_t>(pos) < collectionAreaItems.size())
        co_await scrollContent([this, pos] { return scrollTargetFor(pos); }, kScrollToCardSeconds,
                               kScrollToCardSeconds);
    else
        co_await scrollContent([this] { return originalPosition; }, kScrollBackSeconds,
                               kScrollBackSeconds);
    // Started only after the scroll has ended, because the jump takes the slot's world point once,
    // at its start.
    startCoroutine(MoveObjectToCollectionArea(collectedObject, pos));
}

engine::Routine CrossPosition::MoveObjectToCollectionArea(
    engine::Ref<engine::GameObject> collectedObject, int pos) {
    if (!collectedObject) co_return;
    // Covers an index outside the tray as well as an empty slot reference, before either is used
    // below.
    const bool validSlot = pos >= 0 && static_cast<size_t>(pos) < collectionAreaItems.size() &&
                           collectionAreaItems[static_cast<size_t>(pos)];
    engine::Camera* main = engine::Camera::main();
    const std::optional<engine::Vec2> slotPoint =
        validSlot ? worldPointOf(*collectionAreaItems[static_cast<size_t>(pos)]) : std::nullopt;
    if (!main || !slotPoint) {
        engine::Log::warning(
            "The main camera or the tray slot of the collected object is missing.");
        co_return;
    }
    // A Ref of its own, so the slot can be tested again after the one-second jump.
    engine::Ref<engine::RectTransform> slot = collectionAreaItems[static_cast<size_t>(pos)];
    co_await engine::Tweens::jump(*collectedObject, engine::Vec3(*slotPoint, 0),
                                  jumpHeight(*slot, *slotPoint, collectedObject->position().xy()),
                                  1, kJumpSeconds)
        .setEase(bounceCurve1);
    // Either one may have been destroyed during the jump; the tray still scrolls back in that
    // case.
    if (collectedObject && slot) land(*collectedObject, *slot, pos);
    // For a resting card the tray was not moved away, so there is nothing to scroll back.
    if (pos <= kLastRestingSlot || !trayContent()) co_return;
    co_await engine::seconds(kReturnPauseSeconds);
    // The phase lasts 0.6 s but moves by elapsed / 1 s, the jump's duration.
    co_await scrollContent([this] { return originalPosition; }, kScrollBackSeconds, kJumpSeconds);
}

// The arc's height grows with the distance to the card, (d - 89) x 0.3, with d in the tray's
// reference pixels; the result is turned into world units at the camera's current size. Taken
// in world units, the same figures would send the object some hundred units down off screen.
float CrossPosition::jumpHeight(const engine::RectTransform& slot, engine::Vec2 slotPoint,
                                engine::Vec2 objectPoint) {
    const float pixelsPerUnit = referencePixelsPerWorldUnit(slot);
    // Without a usable scale the jump is flat, and the division below is avoided.
    if (pixelsPerUnit <= 0) return 0;
    const float distance = engine::Vec2::distance(slotPoint, objectPoint) * pixelsPerUnit;
    // For 589 pixels at 100 pixels per unit: (589 - 89) * 0.3 = 150 pixels, or 1.5 world units.
    // Under 89 pixels the height turns negative.
    return (distance - kJumpDistanceOffset) * kJumpHeightFactor / pixelsPerUnit;
}

void CrossPosition::land(engine::GameObject& collectedObject, engine::RectTransform& slot,
                         int pos) {
    // The slot's point is worked out again, since the tray or the camera may have moved since the
    // jump was aimed.
    if (const std::optional<engine::Vec2> slotPoint = worldPointOf(slot))
        collectedObject.setPosition(engine::Vec3(*slotPoint, 0));
    ZoomAndPan* zoom = ZoomAndPan::instance.get();
    // The tutorial is told only when the camera controller confirms that this landing was the
    // tutorial's find.
    if (zoom && zoom->tutorialFindLanded())
        if (StandardModeOnBoarding* tutorial = StandardModeOnBoarding::instance.get())
            tutorial->tutorialFindLanded();
    auto* hidden = collectedObject.getComponent<HiddenObjects>();
    if (!hidden) {
        engine::Log::warning("HiddenObjects component not found on collectedObject.");
        return;
    }
    // Has to come before the destruction below, which takes this component with it.
    hidden->checkItem();
    slot.gameObject().setLocalScale(originalScale);
    // The pop is given the index, not the object, and runs on this component, so it outlives the
    // collected object.
    startCoroutine(PopIn(pos));
    engine::GameObject* holder = collectedObject.parent();
    // An animated object goes together with its parent, so the opened holder does not stay behind
    // in the scene; a plain one goes alone.
    engine::destroy(hidden->animated && holder ? *holder : collectedObject);
}

engine::Routine CrossPosition::PopIn(int pos) {
    // Restores the last popped card first, so that a find landing in the middle of its pop does
    // not leave it shrunk.
    if (auto* previous = slotObject(previousPos)) previous->setLocalScale(originalScale);
    previousPos = pos;
    if (accessibility::reducedMotion()) co_return;  // the card keeps its size
    // The shrink is a fixed amount, not a share: a card at 1 goes to 0.8, one at 0.5 to 0.3.
    const engine::Vec2 target = originalScale - engine::Vec2{kPopShrink, kPopShrink};
    float elapsed = 0;
    while (elapsed < kPopSeconds) {
        // The slot is looked up anew each frame, so a card that disappears during the pop is
        // skipped.
        if (auto* slot = slotObject(pos))
            slot->setLocalScale(engine::Vec2::lerp(slot->localScale(), target,
                                                   engine::clamp01(elapsed / kPopSeconds)));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    if (auto* slot = slotObject(pos)) slot->setLocalScale(target);
    elapsed = 0;
    while (elapsed < kPopSeconds) {
        // The way back runs evenly between two fixed scales: from 0.8 to 1, it stands at 0.9 after
        // 0.15 s.
        if (auto* slot = slotObject(pos))
            slot->setLocalScale(target +
                                (originalScale - target) * engine::clamp01(elapsed / kPopSeconds));
        elapsed += engine::Time::deltaTime();
        co_await engine::nextFrame();
    }
    // Ends exactly on the resting scale, which the last step of the loop does not quite reach.
    if (auto* slot = slotObject(pos)) slot->setLocalScale(originalScale);
    co_await engine::nextFrame();
}

// Gives nullptr for an index outside the tray or an empty slot, so PopIn() can pass previousPos,
// which starts at 0, even when the tray has no slots.
engine::GameObject* CrossPosition::slotObject(int pos) const {
    if (pos < 0 || static_cast<size_t>(pos) >= collectionAreaItems.size()) return nullptr;
    const auto& slot = collectionAreaItems[static_cast<size_t>(pos)];
    return slot ? &slot->gameObject() : nullptr;
}

}  // namespace game
