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
    return boosterId(kind) - 1;
}

constexpr BoosterKind kFlyingKinds[] = {BoosterKind::Magnet, BoosterKind::Compass,
                                        BoosterKind::Magnifier};

engine::Routine popRewardLanding(engine::GameObject& landing, engine::Vec2 resting) {
    co_await engine::Tweens::scale(landing, resting * RewardFlight::kLandingPop,
                                   RewardFlight::kLandingPopSeconds);
    co_await engine::Tweens::scale(landing, resting, RewardFlight::kLandingPopSeconds);
}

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
    for (BoosterKind kind : kFlyingKinds)
        if (const engine::RectTransform* target = landing(kind))
            restingLandingScales_[flightSlot(kind)] = target->gameObject().localScale();
}

void RewardFlight::send(BoosterKind kind, int added, engine::Vec2 from) {
    RewardFlight* flight = instance.get();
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
    if (!icon(kind) || !landing(kind)) return;
    Flight& flight = flights_[flightSlot(kind)];
    if (flight.added == 0) flight = Flight{.added = 0, .from = from, .elapsed = 0};
    flight.added += added;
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
    if (!flying || !target) {
        flight = Flight{};
        return;
    }
    if (fullScreenAdCoversScene()) return;
    flight.elapsed += engine::Time::deltaTime();
    const float t = std::min(1.0f, flight.elapsed / kFlightSeconds);
    if (t >= 1) {
        land(kind, flight);
        return;
    }
    const float eased = engine::evaluateEase(engine::Ease::InOutSine, t);
    const engine::Vec2 to = target->screenRect().center();
    const engine::Canvas* canvas = engine::Canvas::of(gameObject());
    const float lift = kArcHeight * (canvas ? canvas->scaleFactor() : 1) * std::sin(kHalfTurn * t);
    placeAtScreenPoint(*flying, engine::Vec2::lerp(flight.from, to, eased) + engine::Vec2{0, lift});
    const float scale = engine::lerp(kStartScale, 1, eased);
    flying->gameObject().setLocalScale({scale, scale});
    flying->gameObject().setActive(true);
}

void RewardFlight::land(BoosterKind kind, Flight& flight) {
    flight = Flight{};
    if (engine::RectTransform* flying = icon(kind)) flying->gameObject().setActive(false);
    if (engine::RectTransform* target = landing(kind))
        startCoroutine(
            popRewardLanding(target->gameObject(), restingLandingScales_[flightSlot(kind)]));
}

engine::RectTransform* RewardFlight::icon(BoosterKind kind) const {
    switch (kind) {
        case BoosterKind::Magnet:
            return magnetIcon.get();
        case BoosterKind::Compass:
            return compassIcon.get();
        case BoosterKind::Magnifier:
            return magnifierIcon.get();
        case BoosterKind::None:
            break;
    }
    return nullptr;
}

engine::RectTransform* RewardFlight::landing(BoosterKind kind) const {
    switch (kind) {
        case BoosterKind::Magnet:
            return magnetLanding.get();
        case BoosterKind::Compass:
            return compassLanding.get();
        case BoosterKind::Magnifier:
            return magnifierLanding.get();
        case BoosterKind::None:
            break;
    }
    return nullptr;
}

}  // namespace game
