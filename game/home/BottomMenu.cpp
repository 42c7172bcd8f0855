/*
 * Reports a tapped mode to the log and, when an EventLogger is found, to analytics too; no scene
 * is loaded.
 */
#include "game/home/BottomMenu.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/analytics/EventLogger.h"

namespace game {

void BottomMenu::LoadMode(int buildIndex) {
    engine::Log::info("LOCKED_MODE " + std::to_string(buildIndex));
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->LockedModeEvent(buildIndex);
}

}  // namespace game
