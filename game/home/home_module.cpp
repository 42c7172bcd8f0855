/*
 * Registers the home components under string names, through one function whose address the module
 * object carries. Defining that object registers nothing by itself; the names exist in the
 * registry only after the function has been called.
 */
#include "engine/scene/component_registry.h"
#include "game/home/BackKey.h"
#include "game/home/BottomMenu.h"
#include "game/home/ButtonManager.h"
#include "game/home/ButtonScaler.h"
#include "game/home/IARManager.h"
#include "game/home/LevelManager.h"
#include "game/home/LevelSelector.h"
#include "game/home/LockedLevelPopup.h"
#include "game/home/MainMenu.h"
#include "game/home/PopupManager.h"
#include "game/home/RateUsPanel.h"
#include "game/home/ScrollMoreCue.h"
#include "game/home/Settings.h"
#include "game/home/SliderController.h"
#include "game/home/ToggleLabels.h"
#include "game/modules.h"

namespace game {

namespace {
// Each name is written out apart from its class, so renaming a class in code leaves its registered
// name as it was.
void addHomeTypes() {
    using engine::ComponentRegistry;
    ComponentRegistry::add<MainMenu>("MainMenu");
    ComponentRegistry::add<SliderController>("SliderController");
    ComponentRegistry::add<LevelSelector>("LevelSelector");
    ComponentRegistry::add<LevelManager>("LevelManager");
    ComponentRegistry::add<PopupManager>("PopupManager");
    ComponentRegistry::add<LockedLevelPopup>("LockedLevelPopup");
    ComponentRegistry::add<ButtonManager>("ButtonManager");
    ComponentRegistry::add<BottomMenu>("BottomMenu");
    ComponentRegistry::add<ButtonScaler>("ButtonScaler");
    ComponentRegistry::add<Settings>("Settings");
    ComponentRegistry::add<RateUsPanel>("RateUsPanel");
    ComponentRegistry::add<IARManager>("IARManager");
    ComponentRegistry::add<BackKey>("BackKey");
    ComponentRegistry::add<ToggleLabels>("ToggleLabels");
    ComponentRegistry::add<ScrollMoreCue>("ScrollMoreCue");
}
}  // namespace

// A const at namespace scope is private to its source file unless declared extern, so other files
// can link to it only with such a declaration.
const engine::Module homeModule{"home", addHomeTypes};

}  // namespace game
