#pragma once
// The level's camera controller: drags the scene with the primary pointer, zooms by pinch or
// wheel within [zoomOutMin, zoomOutMax] and keeps the view inside the background picture. It
// also carries the magnifier's and the tutorials' camera flights, eased every frame after the
// pointer and wheel steps. Scene singleton, on the main camera's object.
#include "engine/scene/singleton.h"
#include "game/ads/FullScreenAdGuard.h"

namespace engine {
class Camera;
class Collider2D;
class SpriteRenderer;
}  // namespace engine

namespace game {

class ZoomAndPan : public engine::SceneSingleton<ZoomAndPan> {
public:
    static constexpr float kDragThreshold = 0.25f;  // world units from the anchor
    static constexpr float kPinchScale = 0.01f;     // orthographic size per screen pixel
    static constexpr float kBottomOverhang = 6;     // the view may end this far below the picture

    float smoothness = 0;  // follow rate per second
    float zoomOutMin = 5;  // orthographic size, closest zoom
    float zoomOutMax = 7.2f;
    engine::Ref<engine::SpriteRenderer> backgroundSprite;
    engine::Vec3 touchStart;  // drag anchor, world point under the press
    bool moving = false;      // the current press has become a drag; cleared on release
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> target;  // magnifier target
    engine::Ref<engine::GameObject> OnBoardObj;
    engine::Ref<engine::GameObject> animatedOnBoardObj;
    engine::Ref<engine::GameObject> animatedOnBoardOverlay;
    float backgroundMinX = 0, backgroundMaxX = 0, backgroundMinY = 0, backgroundMaxY = 0;
    bool canMove = true;
    bool touchEnabled = true;                       // all pointer handling; the wheel ignores it
    engine::Ref<engine::GameObject> PS;             // the live magnifier lens
    bool firstPhaseOfMagnification = false;         // flying to targetPos, zooming in to zoomOutMin
    bool isZoomActive = false;                      // a pinch is under way or has just ended
    bool secondPhaseOfMagnification = false;        // flying back to originalPos, zooming out
    engine::Ref<engine::GameObject> magnifyEffect;  // lens template
    engine::Ref<engine::GameObject> hintEffect;     // the automatic hint's glow template
    int whatIsObject = 0;                           // layer mask of the hidden objects' colliders
    engine::Vec3 originalPos;
    engine::Vec3 targetPos;
    engine::Vec3 direction;  // this frame's pan offset: anchor minus the pointer's world point
    bool isOnBoardActive = false;
    bool zoomState = false;  // two fingers down; cleared by a press or the next one-finger drag
    bool isMagnifierActive = false;
    float originalOrthoSize = 0;

    void awake() override;
    void update() override;
    void lateUpdate() override;
    void reflect(engine::Fields& f) override;

    // Allows or holds the drag: a panel, the tray or the magnet holds it while it is pressed.
    void CanMovable(bool result) { canMove = result; }
    // All pointer handling on or off (a tutorial or a transition holds it).
    void enableTouch(bool on) { touchEnabled = on; }
    // A magnifier or an automatic hint flies in; the lens's stop ends it.
    void markMagnifierActive() { isMagnifierActive = true; }
    // Changes the orthographic size by increment within the limits and eases into the pan limits.
    void Zoom(float increment);
    // p limited to the pan rectangle for the current size and aspect; z unchanged.
    engine::Vec3 ClampCamera(engine::Vec3 p) const;

    static constexpr float kMagnifierReach = 100;  // world units around the view's centre
    // The unfound object nearest the view's centre within kMagnifierReach, which the magnifier,
    // the automatic hints and a tutorial without a target take; nullptr when none is in reach.
    engine::Collider2D* nearestUnfound() const;
    // The magnifier: takes an unfound object in reach as `target`, replaces the lens with a new
    // one on it and starts the flight in. False, with nothing changed, when none is in reach.
    bool Manified();
    // The same at the first use ever, with a warning when nothing is in reach.
    bool Manified1();
    // The automatic hint's flight: the same, but the object is marked with hintEffect (the
    // magnifier's lens when the scene sets none), so a free hint does not pass for the booster.
    bool ManifiedForHint();
    // After a collection: ends the flight, removes the lens `lens` when `collected` (or its
    // holder) is the target, and frees the boosters 1.75 s later.
    engine::Routine MagnifingStop(engine::Ref<engine::GameObject> lens,
                                  engine::Ref<engine::GameObject> collected);
    // The first-use twin: hides the magnifier's tutorial overlay, ends the flight and, half a
    // second later, the lens of its own target.
    engine::Routine Magnifing1Stop(engine::Ref<engine::GameObject> lens,
                                   engine::Ref<engine::GameObject> collected);
    // The first-level tutorial's flight in, to OnBoardObj (or an unfound object in reach),
    // without a lens; nothing happens when there is neither.
    void ManifiedOnBoard();
    // The animated-object tutorial: shows its overlay, holds the drag and flies to the object.
    void AnimatedObjOnboard();
    // The tutorial's flight back out, after its object is in the tray.
    engine::Routine MagnifingOnBoardStop();
    // The animated-object tutorial's overlay is up, waiting for the tap on its object.
    bool animatedTutorialShown() const;
    // An animated object starts to open: a tutorial flight to it ends, its overlay goes and the
    // drag is free again.
    void animatedObjectOpening();
    // A find has landed in the tray: ends the first-level tutorial's flight and gives the pointer
    // back. False, with nothing changed, when no tutorial flight was on.
    bool tutorialFindLanded();

private:
    void handlePointer();
    void pinch();
    void pan();
    void fly();
    engine::Vec3 pointerWorld() const;
    float followFraction() const;
    void flyTo(engine::GameObject& object, const engine::Ref<engine::GameObject>& effect);
    void startFlightTo(const engine::GameObject& object);

    FullScreenAdGuard adGuard_;
};

}  // namespace game
