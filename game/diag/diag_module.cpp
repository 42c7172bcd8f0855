#include "engine/scene/component_registry.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/diag/DevBuildSetup.h"
#include "game/diag/PerformanceTracker.h"
#include "game/diag/RAMUtilizationChecker.h"
#include "game/diag/SettingFlag.h"
#include "game/diag/TargetFrameRate.h"
#include "game/modules.h"

namespace game {

namespace {

constexpr int kOverlayCanvasOrder = 1000;  // above every scene's own canvases

// The label in the top-left corner on a dark strip, and the tracker that fills it.
void addPerformanceLabel(engine::Runtime& rt, engine::GameObject& overlay) {
    engine::GameObject& strip = rt.createObject("Performance", &overlay);
    auto& rect = strip.addComponent<engine::RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
    rect.anchoredPosition = {8, -8};
    rect.sizeDelta = {330, 26};
    auto& panel = strip.addComponent<engine::Image>();
    panel.color = {0, 0, 0, 0.6f};
    panel.raycastTarget = false;
    engine::GameObject& label = rt.createObject("PerformanceText", &strip);
    auto& labelRect = label.addComponent<engine::RectTransform>();
    labelRect.anchorMin = {0, 0};
    labelRect.anchorMax = {1, 1};
    labelRect.sizeDelta = {-12, 0};
    auto& text = label.addComponent<engine::Text>();
    text.fontSize = 16;
    text.color = {1, 1, 1, 1};
    text.alignment = {engine::TextAlignment::Horizontal::Left,
                      engine::TextAlignment::Vertical::Middle};
    strip.addComponent<PerformanceTracker>().performanceText = &text;
}

// With showPerformance or devBuild set, one overlay outlives every scene switch, so each scene
// shows it in its corner. Made at the first frame, once the first scene is in.
void addDiagnosticsOverlay(engine::Runtime& rt) {
    const bool showPerformance = settingFlag("showPerformance");
    if (!showPerformance && !DevBuildSetup::developmentBuild()) return;
    engine::GameObject& overlay = rt.createObject("Diagnostics");
    overlay.addComponent<engine::Canvas>().sortingOrder = kOverlayCanvasOrder;
    overlay.addComponent<TargetFrameRate>();
    if (showPerformance) addPerformanceLabel(rt, overlay);
    overlay.addComponent<DevBuildSetup>();
    rt.dontDestroyOnLoad(overlay);
}

void addDiagTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<PerformanceTracker>("PerformanceTracker");
    ComponentRegistry::add<RAMUtilizationChecker>("RAMUtilizationChecker");
    ComponentRegistry::add<TargetFrameRate>("TargetFrameRate");
    ComponentRegistry::add<DevBuildSetup>("DevBuildSetup");
}

void installDiagSystems(engine::Runtime& rt) {
    engine::Runtime* runtime = &rt;
    rt.post([runtime] { addDiagnosticsOverlay(*runtime); });
}

}  // namespace

const engine::Module diagModule{"diag", addDiagTypes, installDiagSystems};

}  // namespace game
