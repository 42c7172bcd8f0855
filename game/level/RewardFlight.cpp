/*
 * Carries granted boosters from a screen point to their button, with one slot in flights_ per
 * kind. send starts a flight or adds to the one under way, update advances the slots whose added
 * is above 0, and land empties the slot and pops the landing place. unlanded reads the same slot,
 * so emptying it is what releases the boosters to the button's count.
 */
#include "game/level/RewardFlight.h"

#include <cmath>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/tween/ease.h"
#include "engine/tween/tweens.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ads/FullScreenAdGuard.h"
#include "game/core/Accessibility.h"
#include "game/core/ScreenSpace.h"

namespace game {

namespace {

constexpr float kHalfTurn = 3.14159265f;

// Flights by booster id - 1; None has none.
int flightSlot(BoosterKind kind) {
    // An id of 0 gives -1, which send, unlanded and ofKind test for before the slot serves as an
    // index.
    return boosterId(kind) - 1;
}

// start and update walk this list, so a new kind has to join it as well as the trios in icon and
// landing and the arrays of three; otherwise its flight would never advance.
constexpr BoosterKind kFlyingKinds[] = {BoosterKind::Magnet, BoosterKind::Compass,
                                        BoosterKind::Magnifier};

}  // namespace

void RewardFlight::reflect(engine::Fields& f) {
    f.field("magnetIcon", magnetIcon)
        .field("compassIcon", compassIcon)
        .field("magnifierIcon", magnifierIcon)
        .field("magnetLanding", magnetLanding)
        .field("compassLanding", compassLanding)
        .field("magnifierLanding", magnifierLanding);
}

void RewardFlight::start() {
    // Recorded before any pop has changed them: a scale read at landing time could be that of a
    // pop still running, and the place would then stay too large.
    for (BoosterKind kind : kFlyingKinds)
        if (const engine::RectTransform* target = landing(kind))
            restingLandingScales_[flightSlot(kind)] = target->gameObject().localScale();
}

void RewardFlight::send(BoosterKind kind, int added, engine::Vec2 from) {
    RewardFlight* flight = instance.get();
    // A grant of 0 must not get through, because added == 0 marks an empty slot.
    if (!flight || added <= 0 || flightSlot(kind) < 0 || accessibility::reducedMotion()) return;
    flight->launch(kind, added, from);
}

int RewardFlight::unlanded(BoosterKind kind) {
    const RewardFlight* flight = instance.get();
    if (!flight || flightSlot(kind) < 0) return 0;
    return flight->flights_[flightSlot(kind)].added;
}

// A kind's icon and landing place are both needed: without either, the count shows at once.
void RewardFlight::launch(BoosterKind kind, int added, engine::Vec2 from) {
    // Leaves before the slot is touched, so unlanded stays 0 for this kind.
    if (!icon(kind) || !landing(kind)) return;
    Flight& flight = flights_[flightSlot(kind)];
    // An empty slot takes the new source and starts its clock; a busy one keeps both. Two magnets
    // sent while one is 0.3 s into its flight make added 3, and all three land 0.4 s later.
    if (flight.added == 0) flight = Flight{.added = 0, .from = from, .elapsed = 0};
    flight.added += added;
    // Over every panel on the canvas, the downloaded completion panel placed after it included.
    gameObject().setSiblingIndex(-1);
}

void RewardFlight::update() {
    for (BoosterKind kind : kFlyingKinds) {
        Flight& flight = flights_[flightSlot(kind)];
        if (flight.added > 0) advance(kind, flight);
    }
}

// Eased along the straight line from the source to the button's centre, lifted by an arc.
void RewardFlight::advance(BoosterKind kind, Flight& flight) {
    engine::RectTransform* flying = icon(kind);
    engine::RectTransform* target = landing(kind);
    // If the icon or the landing place goes away in mid-flight, the slot is emptied so that the
    // count is not held back for good.
    if (!flying || !target) {
        flight = Flight{};
        return;
    }
    // Returning before the time is added freezes the flight where it is, so it resumes from there
    // once the ad has closed.
    if (fullScreenAdCoversScene()) return;
    flight.elapsed += engine::Time::deltaTime();
    const float t = std::min(1.0f, flight.elapsed / kFlightSeconds);
    if (t >= 1) {
        land(kind, flight);
        return;
    }
    const float eased = engine::evaluateEase(engine::Ease::InOutSine, t);
    // Read anew each frame, so the path still ends on the button if the layout moves it.
    const engine::Vec2 to = target->screenRect().center();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    // The sine is 0 at both ends and 1 halfway, so the arc leaves the end points alone. With a
    // scale factor of 1.5 the lift at t 0.5 is 120 * 1.5 = 180 screen pixels.
    const float lift = kArcHeight * (canvas ? canvas->scaleFactor() : 1) * std::sin(kHalfTurn * t);
    placeAtScreenPoint(*flying, engine::Vec2::lerp(flight.from, to, eased) + engine::Vec2{0, lift});
    // Halfway, eased is 0.5 and the scale 1.3.
    const float scale = engine::lerp(kStartScale, 1, eased);
    flying->gameObject().setLocalScale({scale, scale});
    // Shown after it is placed and scaled, so the first frame does not flash the icon where it
    // last rested.
    flying->gameObject().setActive(true);
}

void RewardFlight::land(BoosterKind kind, Flight& flight) {
    flight = Flight{};
    if (engine::RectTransform* flying = icon(kind)) flying->gameObject().setActive(false);
    if (engine::RectTransform* target = landing(kind))
        startCoroutine(popLanding(target->gameObject(), restingLandingScales_[flightSlot(kind)]));
}

// A kind's part of a trio laid out magnet, compass, magnifier; nothing for None.
engine::RectTransform* RewardFlight::ofKind(
    BoosterKind kind, const std::array<const engine::Ref<engine::RectTransform>*, 3>& trio) {
    const int slot = flightSlot(kind);
    return slot >= 0 && slot < 3 ? trio[static_cast<size_t>(slot)]->get() : nullptr;
}

// The pop goes to 1.25 times the resting scale and back, 0.24 s in all. It works from the recorded
// scale and not the current one, so repeated pops do not add up.
engine::Routine RewardFlight::popLanding(engine::GameObject& landing, engine::Vec2 resting) {
    co_await engine::Tweens::scale(landing, resting * kLandingPop, kLandingPopSeconds);
    co_await engine::Tweens::scale(landing, resting, kLandingPopSeconds);
}

engine::RectTransform* RewardFlight::icon(BoosterKind kind) const {
    return ofKind(kind, {&magnetIcon, &compassIcon, &magnifierIcon});
}

engine::RectTransform* RewardFlight::landing(BoosterKind kind) const {
    return ofKind(kind, {&magnetLanding, &compassLanding, &magnifierLanding});
}

}  // namespace game
