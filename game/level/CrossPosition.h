#pragma once
// The level's tap handler: reads the primary pointer, collects a hidden object hit within the
// tap radius or marks a miss with a cross, runs the collection chain (grow, tray scroll, jump
// onto the card, card pop) and leads in to the mid-game interstitial. Scene singleton.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/singleton.h"
#include "engine/tween/animation_curve.h"
#include "game/ads/FullScreenAdGuard.h"

namespace engine {
class Camera;
class Collider2D;
class RectTransform;
class ScrollRect;
}  // namespace engine

namespace game {

class StandardModeOnBoarding;

class CrossPosition : public engine::SceneSingleton<CrossPosition> {
public:
    static constexpr float kTapRadius = 0.1f;  // world units
    static constexpr float kTutorialTapRadius =
        0.65f;  // while the first tutorial waits for its find

    engine::Ref<engine::GameObject> cross;
    engine::Ref<engine::GameObject> crossParent;  // scale follows the camera zoom
    engine::Ref<engine::Camera> cam;
    int whatIsObject = 0;   // layer mask of the findable objects' colliders
    int ignoredLayers = 0;  // layer mask: a press over these is not a tap on the scene
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Vec3 mousePos;  // world point of the last press, z = 0
    engine::Vec3 crossPosition;
    std::string rightSFX, wrongSFX;  // clip names
    engine::Vec2 originalScale{1, 1};
    // The tray slots, one per card (each carries its Item), in tray order: the flight targets.
    std::vector<engine::Ref<engine::RectTransform>> collectionAreaItems;
    engine::AnimationCurve bounceCurve1;  // easing of the jump onto the card
    int previousPos = 0;
    engine::Vec2 originalPosition;  // the tray content's anchored position at start
    bool canCollect = true;
    engine::Vec3 fixedScale{1, 1, 1};
    float initialCameraSize = 0;

    // The first magnifier ever lifts the hold on collecting that its overlay kept.
    void allowCollecting() { canCollect = true; }

    void start() override;
    void update() override;
    void reflect(engine::Fields& f) override;

    // The collider of an ignored layer (a HUD press guard) that keeps a press at this world point
    // from being a tap on the scene, or nullptr.
    engine::Collider2D* pressGuardAt(engine::Vec2 world) const;
    // The findable object's collider that a tap at this world point collects, or nullptr: the
    // first within the tap radius (wider while the first tutorial waits for its find).
    engine::Collider2D* objectAt(engine::Vec2 world) const;

    // Collects a non-animated object, or the first child of an animated holder.
    void CollectObject(engine::GameObject& collectedObject);
    // For a hit collider whose object carries an animator: opens it, then collects its child.
    engine::Routine CollectAnimated(engine::Ref<engine::Collider2D> hitCol);
    void ShowCross(engine::Vec3 position);
    engine::Routine DisableCross();
    engine::Routine ScaleObject(engine::Ref<engine::GameObject> obj, engine::Vec3 targetScale,
                                float scaleDuration);
    engine::Routine ScrollToObject(engine::Ref<engine::GameObject> collectedObject);
    engine::Routine MoveObjectToCollectionArea(engine::Ref<engine::GameObject> collectedObject,
                                               int pos);
    engine::Routine PopIn(int pos);

private:
    void triggerInterstitial();
    bool quietMoment() const;
    // The announcement before the in-game interstitial, then the controller's ad.
    engine::Routine showMidGameAd();
    void readPointer();
    engine::Vec2 pointerWorld() const;
    void evaluateTap();
    bool crossAllowed() const;
    void playEffect(const std::string& clip) const;
    int slotOfCard(const std::string& name) const;

    float lastPointerTime_ = -1e9f;  // game time of the last frame a press was down or released
    bool leadInRunning_ = false;     // the interstitial's lead-in is on screen
    engine::GameObject* slotObject(int pos) const;
    engine::RectTransform* trayContent() const;
    engine::Vec2 scrollTargetFor(int pos) const;
    engine::Routine scrollContent(std::function<engine::Vec2()> target, float seconds,
                                  float divisor);
    static float jumpHeight(const engine::RectTransform& slot, engine::Vec2 slotPoint,
                            engine::Vec2 objectPoint);
    void land(engine::GameObject& collectedObject, engine::RectTransform& slot, int pos);

    FullScreenAdGuard adGuard_;
};

}  // namespace game
