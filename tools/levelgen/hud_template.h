#pragma once
// Merges content/hud/level_hud.json into a level scene. The file holds "objects" (appended to the
// scene) and optional "hiddenObjectFields" (merged into every HiddenObjects component). Inside
// them, before merging:
//   - an object with "$object": NAME is the built-in panel of that name (panel_templates.h), its
//     other keys laid over the panel's;
//   - an object with "$repeat": "groups" becomes one copy per group; "$step": [dx, dy] moves
//     copy i's RectTransform anchoredPosition by i * step;
//   - "${group.name}", "${group.index}", "${group.sprite}", "${group.size}" (inside a repeated
//     object) and "${level.title}", "${level.number}", "${level.objectCount}",
//     "${level.groupCount}", "${level.trayWidth}" (the tray content's width) and the tray's
//     layout from game/level/TrayLayout.h, "${tray.width}", "${tray.height}",
//     "${tray.viewportX}", "${tray.viewportY}", "${tray.viewportWidth}", "${tray.viewportHeight}",
//     "${tray.contentY}", "${tray.contentHeight}", "${tray.cardX}" (card 0's), "${tray.cardY}",
//     "${tray.cardPitch}", "${tray.cardSize}", are replaced in texts ("$step" included); a text
//     that is only a numeric placeholder becomes a number;
//   - the text "${hiddenObjects}" becomes the list of references to every hidden object, and
//     "${cards}" the list of references to every group's card, in group order, and
//     "${levelThumbnails}" the list of level thumbnail picture names (entry m shows level m + 1).
// A group's card must get the id "card<index>": hidden objects refer to it as their item.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace levelgen {

struct HudGroup {
    std::string name;
    std::string sprite;
};

struct HudValues {
    std::string title;  // the level as the HUD names it, "Level 2"
    int levelNumber = 0;
    int objectsPerGroup = 5;
    std::vector<HudGroup> groups;
    std::vector<std::string> hiddenObjectRefs;  // "#obj0", ...
    std::vector<std::string> levelThumbnails;   // "thumbs/level1.png", ...
};

std::string cardId(size_t groupIndex);

struct ExpandedHud {
    nlohmann::json objects;             // array
    nlohmann::json hiddenObjectFields;  // object
};

// Throws ContentError (naming `source`) when the template is malformed or a card id is missing.
ExpandedHud expandHud(const nlohmann::json& hudTemplate, const HudValues& values,
                      const std::string& source);

}  // namespace levelgen
