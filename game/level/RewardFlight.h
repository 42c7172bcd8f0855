#pragma once
// Boosters granted by a rewarded ad fly to their button: the booster's icon leaves the place the
// reward came from (the offer, the completion panel's reward button), arcs to the booster's
// button and lands there, and only then does the button's count take them. The store holds them
// from the grant on; only the label waits, so leaving the level mid-flight loses nothing. While a
// full-screen ad still covers the scene the icon waits for it to close. Nothing in the flight
// takes a press. With reduced motion there is no flight: the count changes at once.
// Scene singleton on the HUD's canvas, drawn above the panels.
#include <array>

#include "engine/core/math.h"
#include "engine/scene/singleton.h"
#include "game/core/BoosterKind.h"

namespace engine {
class RectTransform;
}

namespace game {

class RewardFlight : public engine::SceneSingleton<RewardFlight> {
public:
    static constexpr float kFlightSeconds = 0.7f;
    static constexpr float kArcHeight = 120;     // reference pixels the path bows upward
    static constexpr float kStartScale = 1.6f;   // the icon shrinks to its button's size
    static constexpr float kLandingPop = 1.25f;  // the landing place's scale as the icon lands
    static constexpr float kLandingPopSeconds = 0.12f;  // to the pop, and as long back

    // The flying icons (hidden at rest), and the place of each button they land on (its count,
    // which pops as it takes them), by kind.
    engine::Ref<engine::RectTransform> magnetIcon, compassIcon, magnifierIcon;
    engine::Ref<engine::RectTransform> magnetLanding, compassLanding, magnifierLanding;

    // `added` boosters of `kind` were granted, coming from the screen point `from` (pixels,
    // bottom-left origin). More of a kind already in flight join it and land with it. Without a
    // flight in the scene, or with reduced motion, nothing waits.
    static void send(BoosterKind kind, int added, engine::Vec2 from);
    // Boosters of `kind` granted and not landed yet: its button shows its count without them.
    static int unlanded(BoosterKind kind);

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    struct Flight {
        int added = 0;  // 0: none in flight
        engine::Vec2 from;
        float elapsed = 0;  // seconds since the icon left; it waits while an ad covers the scene
    };

    void launch(BoosterKind kind, int added, engine::Vec2 from);
    void advance(BoosterKind kind, Flight& flight);
    void land(BoosterKind kind, Flight& flight);
    // The button grows past its size and back as the reward lands on it. A member: as a free or
    // static function clang 14 failed to assemble it under the fuzzers' coverage ("a difference
    // across sections").
    engine::Routine popLanding(engine::GameObject& landing, engine::Vec2 resting);
    engine::RectTransform* icon(BoosterKind kind) const;
    engine::RectTransform* landing(BoosterKind kind) const;
    static engine::RectTransform* ofKind(
        BoosterKind kind, const std::array<const engine::Ref<engine::RectTransform>*, 3>& trio);

    std::array<Flight, 3> flights_;  // by booster id - 1
    std::array<engine::Vec2, 3> restingLandingScales_{{{1, 1}, {1, 1}, {1, 1}}};
};

}  // namespace game
