/*
 * Runs the settings panel: its switches, its slide and drag, and the links and panels opened from
 * it. start copies the stored preferences into the fields and toggles, and each Toggle handler
 * writes its change back through store. onEnable starts slide_ and update steps it, while a drag
 * moves the panel directly and, on release, either returns it or hands over to CloseSettings. The
 * tray cannot be moved between onEnable and onDisable.
 */
#include "game/home/Settings.h"

#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/link_opener.h"
#include "engine/services/settings.h"
#include "game/analytics/EventLogger.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/core/Toast.h"
#include "game/level/ZoomAndPan.h"
#include "game/level/hud/HudPanels.h"

namespace game {
namespace {

using engine::Prefs;

constexpr int kHomeSceneIndex = 0;

// Worked out from the active scene at each call; with no active scene the answer is false.
bool openedAtHome() {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    return scene && scene->buildIndex == kHomeSceneIndex;
}

// Brings the stored number to 0 or 1: a stored 2 reads as 0, and the fallback applies only when
// the key is missing.
int readSetting(std::string_view key, int fallback = keys::defaults::setting) {
    return Prefs::getInt(key, fallback) == 1 ? 1 : 0;
}

// Changes the field and the preference together and saves at once, so the two agree after every
// tap.
void store(std::string_view key, int& field, bool on) {
    field = on ? 1 : 0;
    Prefs::setInt(key, field);
    Prefs::save();
}

// A toggle that is not assigned is skipped; its setting is still read and kept.
void showState(const engine::Ref<engine::Toggle>& toggle, int value) {
    if (toggle) toggle->setIsOn(value == 1, false);
}

void letTheTrayMove(bool allowed) {
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(allowed);
}

}  // namespace

void Settings::reflect(engine::Fields& f) {
    f.field("music", music)
        .field("sound", sound)
        .field("vibration", vibration)
        .field("musicToggle", musicToggle)
        .field("soundToggle", soundToggle)
        .field("vibrationToggle", vibrationToggle)
        .field("notifications", notifications)
        .field("notificationsToggle", notificationsToggle)
        .field("largeText", largeText)
        .field("reducedMotion", reducedMotion)
        .field("highContrast", highContrast)
        .field("largeTextToggle", largeTextToggle)
        .field("reducedMotionToggle", reducedMotionToggle)
        .field("highContrastToggle", highContrastToggle)
        .field("panelRectTransform", panelRectTransform)
        .field("thresholdY", thresholdY)
        .field("disableThresholdY", disableThresholdY)
        .field("closeSpeed", closeSpeed)
        .field("startPosition", startPosition)
        .method("ToggleMusic", &Settings::ToggleMusic)
        .method("ToggleSound", &Settings::ToggleSound)
        .method("ToggleVibration", &Settings::ToggleVibration)
        .method("ToggleNotifications", &Settings::ToggleNotifications)
        .method("ToggleLargeText", &Settings::ToggleLargeText)
        .method("ToggleReducedMotion", &Settings::ToggleReducedMotion)
        .method("ToggleHighContrast", &Settings::ToggleHighContrast)
        .method("CloseSettings", &Settings::CloseSettings)
        .method("OpenLink1", &Settings::OpenLink1)
        .method("OpenLink2", &Settings::OpenLink2)
        .method("RateUs", &Settings::RateUs)
        .method("Feedback", &Settings::Feedback)
        .method("DisableAnimator", &Settings::DisableAnimator)
        .method("OpenSettings", &Settings::OpenSettings);
}

void Settings::start() {
    music = readSetting(keys::Music);
    sound = readSetting(keys::Sound);
    vibration = readSetting(keys::Vibration);
    // A missing key means off here, whereas the three settings above fall back to
    // keys::defaults::setting.
    notifications = Prefs::getInt(keys::PNs, 0) == 1 ? 1 : 0;
    showState(musicToggle, music);
    showState(soundToggle, sound);
    showState(vibrationToggle, vibration);
    showState(notificationsToggle, notifications);
    constexpr int off = keys::defaults::accessibilitySetting;
    largeText = readSetting(keys::LargeText, off);
    reducedMotion = readSetting(keys::ReducedMotion, off);
    highContrast = readSetting(keys::HighContrast, off);
    showState(largeTextToggle, largeText);
    showState(reducedMotionToggle, reducedMotion);
    showState(highContrastToggle, highContrast);
    // Applied at start as well as in ToggleLargeText, so a choice from an earlier run takes effect
    // without a tap.
    accessibility::applyTextScale();
}

// Storing is enough for the home music: MainMenu::update reads this key every frame and sets the
// volume from it.
void Settings::ToggleMusic(bool on) {
    store(keys::Music, music, on);
}

void Settings::ToggleSound(bool on) {
    store(keys::Sound, sound, on);
}

void Settings::ToggleVibration(bool on) {
    store(keys::Vibration, vibration, on);
}

// The new value is stored before the cloud component is told to follow it. Without that component
// only the preference changes.
void Settings::ToggleNotifications(bool on) {
    store(keys::PNs, notifications, on);
    if (auto* cloud = FirebaseMgr::FirebaseManager::instance.get())
        cloud->FollowNotificationsSetting();
}

void Settings::ToggleLargeText(bool on) {
    store(keys::LargeText, largeText, on);
    // Comes after the store, so the new choice is already saved when the scale is applied.
    accessibility::applyTextScale();
}

void Settings::ToggleReducedMotion(bool on) {
    store(keys::ReducedMotion, reducedMotion, on);
}

void Settings::ToggleHighContrast(bool on) {
    store(keys::HighContrast, highContrast, on);
}

// The panel rests at a different height at home than in a level. update asks again each frame, so
// the target fits the scene that is active.
float Settings::openY() const {
    return openedAtHome() ? kHomeOpenY : kLevelOpenY;
}

void Settings::onEnable() {
    slide_.open(panelRectTransform.get(), disableThresholdY);
    // Logged on every enable, whichever way the panel was activated, with the place it was opened
    // from.
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->SettingOpenEvent(openedAtHome() ? "homepage" : "map");
    letTheTrayMove(false);
}

void Settings::onDisable() {
    slide_.stop();
    letTheTrayMove(true);
}

void Settings::update() {
    // True only when a closing panel has arrived. The object is deactivated in a level too, unlike
    // the rating panel, so OpenSettings can show it again.
    if (slide_.step(panelRectTransform.get(), openY(), disableThresholdY, closeSpeed,
                    engine::Time::deltaTime()))
        gameObject().setActive(false);
}

void Settings::CloseSettings() {
    // Without a panel transform step never reports an arrival, so the object has to be hidden here
    // directly.
    if (!panelRectTransform) return gameObject().setActive(false);
    slide_.close();
}

// Activation is all that is needed: onEnable then places the panel and starts the slide.
void Settings::OpenSettings() {
    gameObject().setActive(true);
}

namespace {

// The log names the reason; the player learns only that nothing opened.
void openOutsideLink(const std::string& link) {
    if (!engine::linkOpener().open(link)) Toast::say("This link cannot be opened.");
}

}  // namespace

void Settings::OpenLink1() {
    openOutsideLink(engine::Settings::get("socialPageUrl"));
}

void Settings::OpenLink2() {
    openOutsideLink(engine::Settings::get("contactMailUrl"));
}

void Settings::RateUs() {
    openPanel("RateUsPanel");
}

void Settings::Feedback() {
    openPanel("FeedbackPanel");
}

// At most one copy of each panel is open: an open one is replaced. It goes on the level's HUD,
// or, in the home scene, which has none, on the canvas that holds this settings panel.
void Settings::openPanel(const char* templateName) {
    auto& runtime = engine::Runtime::current();
    // Copies are looked up by template name plus "(Clone)", so "RateUsPanel" finds
    // "RateUsPanel(Clone)". The rating and feedback panels have different names and do not replace
    // each other.
    if (engine::GameObject* open = runtime.find(std::string(templateName) + "(Clone)"))
        engine::destroy(open);
    HudPanels* hud = HudPanels::current();
    engine::GameObject* parent = hud ? &hud->canvas() : gameObject().parent();
    if (!parent) return;
    runtime.scenes().instantiate(templateName, parent);
}

void Settings::DisableAnimator() {
    if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setEnabled(false);
}

// The height is noted first, so the first drag event measures its movement from the point of
// touch.
void Settings::pointerDown(engine::Vec2 at) {
    lastPointerY_ = at.y;
    OnBeginDrag();
}

void Settings::pointerDrag(engine::Vec2 at) {
    const float dy = toReferencePixels(at.y - lastPointerY_);
    lastPointerY_ = at.y;
    // Purely sideways movement gives 0 and is ignored.
    if (dy != 0) OnDrag(dy);
}

void Settings::pointerUp(engine::Vec2, bool) {
    OnEndDrag();
}

// Screen pixels to the panel's reference pixels, through the canvas scale it shows at.
float Settings::toReferencePixels(float screenDy) const {
    // A panel 1000 units high that shows 500 pixels high turns 20 pixels of movement into 40
    // units, which keeps it under the finger. With no panel, or a height of zero, the pixels are
    // used unchanged, avoiding a division by zero.
    if (!panelRectTransform) return screenDy;
    const float shownHeight = panelRectTransform->screenRect().h;
    const float height = panelRectTransform->size().y;
    return shownHeight > 0 && height > 0 ? screenDy * height / shownHeight : screenDy;
}

void Settings::OnBeginDrag() {
    // Serves twice: as the upper limit in OnDrag and as the place OnEndDrag returns to.
    if (panelRectTransform) startPosition = panelRectTransform->anchoredPosition;
}

// The panel follows the pointer down and back up, never above where the drag began.
void Settings::OnDrag(float dy) {
    if (!panelRectTransform) return;
    engine::Vec2& at = panelRectTransform->anchoredPosition;
    // A step that would pass the start is dropped whole, not shortened. With the start at 600 and
    // the panel at 590, a move of +10 is taken, but +15 leaves it at 590.
    if (startPosition.y >= at.y + dy) at.y += dy;
}

void Settings::OnEndDrag() {
    if (!panelRectTransform) return;
    // Strictly below the threshold closes; exactly on it goes back. Closing slides on from where
    // the finger let go, while going back is a single jump to startPosition.
    if (panelRectTransform->anchoredPosition.y < thresholdY)
        CloseSettings();
    else
        panelRectTransform->anchoredPosition = startPosition;
}

}  // namespace game
