/*
 * Prepares the saved level state and opens level 1. start() clears the current map and makes sure
 * activeLevels is stored; OpenLevel1 stores the level numbers first and loads the scene last, so
 * they are in place when the level starts.
 */
#include "game/home/PlaceholderHome.h"

#include "engine/prefs/prefs.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Keys.h"
#include "game/home/IARManager.h"
#include "game/home/RateUsPanel.h"
#include "game/home/Settings.h"
#include "game/modules.h"

namespace game {

void PlaceholderHome::start() {
    engine::Prefs::deleteKey(keys::CURRENT_MAP_ID);
    // Writes back what is stored, or 1 when the key is absent: a stored 4 stays 4.
    engine::Prefs::setInt(keys::activeLevels, engine::Prefs::getInt(keys::activeLevels, 1));
    engine::Prefs::save();
}

void PlaceholderHome::OpenLevel1() {
    // The level numbers a level scene reads, as opening a level from the home scene sets them.
    engine::Prefs::setInt(keys::SelectedLevel, 1);
    engine::Prefs::setInt(keys::CurrentLevel, 1);
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    engine::Prefs::save();
    // The event is optional: without an EventLogger the level still opens.
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>()) logger->MapStartedEvent();
    engine::Runtime::current().scenes().loadScene(1);
}

const engine::Module homeModule{
    "home", [] {
        engine::ComponentRegistry::add<PlaceholderHome>("PlaceholderHome");
        engine::ComponentRegistry::add<Settings>("Settings");
        engine::ComponentRegistry::add<RateUsPanel>("RateUsPanel");
        engine::ComponentRegistry::add<IARManager>("IARManager");
    }};

}  // namespace game
