/*
 * Answers a tap on a mode that cannot be played yet: it logs the tap, shows a toast and schedules
 * the return to the home tab. The delayed step resets the scalers it finds and has ButtonManager
 * select the home tab.
 */
#include "game/home/BottomMenu.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Toast.h"
#include "game/home/ButtonManager.h"
#include "game/home/ButtonScaler.h"

namespace game {

void BottomMenu::LoadMode(int buildIndex) {
    engine::Log::info("LOCKED_MODE " + std::to_string(buildIndex));
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->LockedModeEvent(buildIndex);
    Toast::say(kComingSoonText);
    // Drops a return still waiting, so two quick taps give one return, 0.4 seconds after the
    // second.
    cancelInvoke();
    invoke([this] { backToHomeTab(); }, kBackToHomeSeconds);
}

void BottomMenu::backToHomeTab() {
    for (auto* scaler : engine::findObjectsOfType<ButtonScaler>()) scaler->ReturnToNormal();
    if (auto* tabs = engine::findObjectOfType<ButtonManager>(); tabs && tabs->homeButton)
        tabs->ChangeButtonColor(tabs->homeButton.get());
}

}  // namespace game
