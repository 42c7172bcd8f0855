/*
 * Builds two debug buttons in code when the devBuild setting is on, and otherwise leaves its
 * object as it was. start hands addButton a label, an offset and a member function, and addButton
 * creates the button, its caption and the tap listener that calls that function. The gifts go
 * straight into the stored preferences.
 */
#include "game/diag/DevBuildSetup.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/core/BoosterKind.h"
#include "game/diag/SettingFlag.h"

namespace game {

bool DevBuildSetup::developmentBuild() {
    return settingFlag("devBuild");
}

void DevBuildSetup::start() {
    if (!developmentBuild()) return;
    addButton("ApplovinDebug", "Ad debugger", 60, &DevBuildSetup::ApplovinDebug);
    addButton("IncreaseBoosters", "+100 boosters", 100, &DevBuildSetup::IncreaseBoosters);
}

// A button under the top-left corner, `top` reference pixels down.
void DevBuildSetup::addButton(const char* name, const char* label, float top,
                              void (DevBuildSetup::*call)()) {
    engine::Runtime& rt = engine::Runtime::current();
    engine::GameObject& button = rt.createObject(name, &gameObject());
    auto& rect = button.addComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    // Offsets grow upward, so top is negated. The button at 60 is 34 high and ends at 94, which
    // leaves a gap of 6 before the one at 100.
    rect.anchoredPosition = {8, -top};
    rect.sizeDelta = {170, 34};
    button.addComponent<engine::Image>().color = {0.1f, 0.1f, 0.1f, 0.75f};
    // The listener looks the component up through a Ref at each tap, so a tap that finds it gone
    // does nothing.
    engine::Ref<DevBuildSetup> self(this);
    button.addComponent<engine::Button>().addListener([self, call] {
        if (DevBuildSetup* setup = self.get()) (setup->*call)();
    });
    engine::GameObject& caption = rt.createObject("Text", &button);
    auto& captionRect = caption.addComponent<engine::RectTransform>();
    captionRect.anchorMin = {0, 0};
    captionRect.anchorMax = {1, 1};
    // With the anchors on opposite corners of the button, a zero sizeDelta makes the caption
    // exactly as large as the button.
    captionRect.sizeDelta = {0, 0};
    auto& text = caption.addComponent<engine::Text>();
    text.text = label;
    text.fontSize = 16;
    text.color = {1, 1, 1, 1};
    text.alignment = {engine::TextAlignment::Horizontal::Center,
                      engine::TextAlignment::Vertical::Middle};
}

void DevBuildSetup::ApplovinDebug() {
    if (ApplovinController* ads = ApplovinController::instance.get()) ads->ShowMediationDebug();
}

void DevBuildSetup::IncreaseBoosters() {
    for (BoosterKind kind : {BoosterKind::Magnet, BoosterKind::Compass, BoosterKind::Magnifier}) {
        const std::string_view key = boosterName(kind);
        // A stored count of 5 becomes 105, and a booster never stored becomes 100.
        engine::Prefs::setInt(key, engine::Prefs::getInt(key, 0) + kBoosterGift);
    }
}

}  // namespace game
