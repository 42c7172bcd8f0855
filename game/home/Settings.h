#pragma once
// The settings panel of the home scene and of every level: it slides up from below the screen
// when its object is enabled and back down when closed by its button or by dragging it low. It
// holds the music, sound and vibration switches (preferences Music, Sound, Vibration: 1 on, 0
// off, on when absent), the push notifications switch (PNs: 1 on, off when absent), the large
// text, reduced motion and high contrast switches (LargeText, ReducedMotion, HighContrast: off
// when absent), the two outside links and the buttons of the rating and feedback panels. The
// panel is dragged by presses on this object that no control inside takes.
#include "engine/scene/component.h"
#include "engine/ui/pointer_target.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "game/home/PanelSlide.h"

namespace game {

class Settings : public engine::Component, public engine::PointerTarget {
public:
    static constexpr float kHomeOpenY = 750;   // anchored height when open in the home scene
    static constexpr float kLevelOpenY = 800;  // and in a level scene

    int music = 1, sound = 1, vibration = 1, notifications = 0;
    int largeText = 0, reducedMotion = 0, highContrast = 0;
    engine::Ref<engine::Toggle> musicToggle, soundToggle, vibrationToggle, notificationsToggle;
    engine::Ref<engine::Toggle> largeTextToggle, reducedMotionToggle, highContrastToggle;
    engine::Ref<engine::RectTransform> panelRectTransform;
    float thresholdY = -200;          // a drag released below this height closes the panel
    float disableThresholdY = -1080;  // the closed height
    float closeSpeed = 2;             // reference pixels per second, both ways
    engine::Vec2 startPosition;       // where the panel was when the drag began

    void ToggleMusic(bool on);
    void ToggleSound(bool on);
    void ToggleVibration(bool on);
    // Stored as PNs; the push messages start or stop at once (Firebase permitting).
    void ToggleNotifications(bool on);
    void ToggleLargeText(bool on);
    void ToggleReducedMotion(bool on);
    void ToggleHighContrast(bool on);
    void CloseSettings();
    void OpenLink1();
    void OpenLink2();
    void RateUs();
    void Feedback();
    void DisableAnimator();
    // Enables the panel's object, which opens it (for a settings button).
    void OpenSettings();

    bool isOpen() const { return gameObject().activeInHierarchy(); }

    bool interactableNow() const override { return isActiveAndEnabled(); }
    void pointerDown(engine::Vec2 at) override;
    void pointerDrag(engine::Vec2 at) override;
    void pointerUp(engine::Vec2 at, bool overSelf) override;
    void pointerCancel() override { OnEndDrag(); }

    void OnBeginDrag();
    void OnDrag(float dy);
    void OnEndDrag();

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    float openY() const;
    void openPanel(const char* templateName);
    float toReferencePixels(float screenDy) const;

    PanelSlide slide_;
    float lastPointerY_ = 0;
};

}  // namespace game
