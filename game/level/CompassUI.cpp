/*
 * Keeps a needle aimed from the screen centre at the nearest hidden object for a limited time.
 * Enabling resets the timer, picks a target and starts the closing routine; each frame then turns
 * the needle, or picks again once the target reference is empty. The timer field feeds the label,
 * while the routine waits on its own and decides when to close. Closing frees the booster state,
 * hides the panel, reports the use and clears the stored counters.
 */
#include "game/level/CompassUI.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/render/camera.h"
#include "engine/scene/runtime.h"
#include "engine/ui/text.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Accessibility.h"
#include "game/core/BoosterKind.h"
#include "game/core/Keys.h"
#include "game/level/GameManager.h"
#include "game/level/HiddenObjects.h"
#include "game/level/hud/HudBoosters.h"

namespace game {

void CompassUI::reflect(engine::Fields& f) {
    f.field("needle", needle)
        .field("animator", animator)
        .field("radii", radii)
        .field("whatIsObject", whatIsObject)
        .field("timerText", timerText);
}

void CompassUI::start() {
    cam = engine::Camera::main();
    if (animator) animator->setTrigger("START");
}

void CompassUI::onEnable() {
    accessibility::applyHighlight(gameObject());
    // Reset before the routine starts, because countdown() takes its wait from this field.
    timer = kDuration;
    centerPoint = screenCentre();
    FindTarget();
    // A panel shown again before its last countdown ended starts over.
    if (countdown_) stopCoroutine(countdown_);
    countdown_ = startCoroutine(countdown());
}

void CompassUI::update() {
    timer -= engine::Time::deltaTime();
    // The cast drops the fraction: 14.98 shows 14, and the slightly negative values during the
    // closing animation still show 0.
    if (timerText) timerText->text = std::to_string(static_cast<int>(timer)) + "  sec";
    if (target) {
        centerPoint = screenCentre();
        pointNeedle();
    } else {
        FindTarget();  // the last one was collected
    }
}

void CompassUI::FindTarget() {
    const auto candidates = engine::findObjectsOfType<HiddenObjects>();
    if (candidates.empty()) return;
    HiddenObjects* best = candidates.front();
    float bestDistance = engine::Vec3::distance(best->gameObject().position(), centerPoint);
    // The strict comparison lets the earlier candidate win a tie.
    for (HiddenObjects* candidate : candidates) {
        const float distance =
            engine::Vec3::distance(candidate->gameObject().position(), centerPoint);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    engine::GameObject* chosen = &best->gameObject();
    // An animated object is compared by its own position, but its parent is what the needle
    // follows.
    if (best->animated && chosen->parent()) chosen = chosen->parent();
    target = chosen;
    pointNeedle();
}

// The needle turns by the angle of (centre - target) plus 90 degrees, so that its up side faces
// the target.
void CompassUI::pointNeedle() {
    if (!needle || !target) return;
    const engine::Vec3 away = centerPoint - target->position();
    // Target straight above: away is (0, -1), so -90 + 90 = 0, the needle's drawn pose. Target to
    // the right: 180 + 90 = 270, a quarter turn clockwise.
    needle->setRotation(std::atan2(away.y, away.x) * engine::kRadToDeg + 90);
}

engine::Vec3 CompassUI::screenCentre() const {
    const engine::Vec2 centre{static_cast<float>(engine::Screen::width() / 2),
                              static_cast<float>(engine::Screen::height() / 2)};
    // cam stays empty until start() has run, hence the fallback.
    const engine::Camera* camera = cam ? cam.get() : engine::Camera::main();
    return {camera ? camera->screenToWorldPoint(centre) : centre, 0};
}

engine::Routine CompassUI::countdown() {
    co_await engine::seconds(timer);
    if (animator) animator->setTrigger("END");
    co_await engine::seconds(kClosingSeconds);
    HudBoosters* boosters = HudBoosters::current();
    if (!boosters) {
        engine::Log::error("UIManager is null. Check your scene setup or initialization.");
        co_return;
    }
    boosters->stopped(BoosterKind::Compass);
    if (GameManager::instance) GameManager::instance->boosterRunEnded();
    // Cleared before the panel is hidden, so the next onEnable() finds no finished routine to
    // stop.
    countdown_ = {};
    gameObject().setActive(false);
    reportUse(boosters->adWatched(BoosterKind::Compass));
    boosters->usageReported(BoosterKind::Compass);
    // Deleted only after reportUse() has read both values.
    engine::Prefs::deleteKey(keys::compassBoosterCount);
    engine::Prefs::deleteKey(keys::objsByCompass);
    engine::Prefs::save();
}

// Sent only while a hidden object is still active in the scene.
void CompassUI::reportUse(bool adWatched) const {
    EventLogger* logger = engine::findObjectOfType<EventLogger>();
    if (!logger || !engine::findObjectOfType<HiddenObjects>()) return;
    logger->BoosterUsedEvent(adWatched, engine::Prefs::getInt(keys::compassBoosterCount, 0),
                             boosterId(BoosterKind::Compass),
                             engine::Prefs::getString(keys::objsByCompass, ""));
}

}  // namespace game
