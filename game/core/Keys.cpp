/*
 * Builds the preference keys that depend on a level, a slot or a scene. Those with a number go
 * through numbered, while the scene keys append their parts directly. Changing any piece cuts the
 * game off from values stored under the old key.
 */
#include "game/core/Keys.h"

namespace game::keys {

namespace {
std::string numbered(std::string_view prefix, int n, std::string_view suffix = {}) {
    std::string key(prefix);
    key += std::to_string(n);
    key += suffix;
    return key;
}
}  // namespace

std::string levelFoundCount(int level) {
    return numbered("Lvl", level, "HiddenObjectsFoundCount");
}

std::string rewarded(std::string_view scene) {
    return std::string(scene) + "Rewarded";
}

// Callers' names must keep the keys apart: group "A1" with index "2" and group "A" with index "12"
// give the same key.
std::string foundState(std::string_view scene, std::string_view group, std::string_view index) {
    std::string key(scene);
    key += group;
    key += index;
    return key;
}

std::string mapBoosters(int level) {
    return numbered("MAP_BOOSTERS_IN_MAP", level);
}

std::string ratePopup(int level) {
    return numbered("RatePopup", level);
}

std::string mapObjects(int level) {
    return numbered("MAP_OBJECTS_IN_MAP", level);
}

std::string mapTime(int level) {
    return numbered("MAP_TIME_IN_MAP", level);
}

std::string mapAds(int level) {
    return numbered("MAP_ADS", level);
}

std::string sessionLength(int slot) {
    return numbered("SessionLength", slot);
}

std::string dayLength(int slot) {
    return numbered("DayLength", slot);
}

}  // namespace game::keys
