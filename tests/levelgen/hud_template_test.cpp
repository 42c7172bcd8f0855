/*
 * Expands a small HUD template with sample level values and compares the resulting JSON with what
 * the level needs. twoGroups() supplies the values and kTemplate the shared template; expandHud()
 * turns both into the object list and the hidden-object fields, and the tests read single places
 * of that result. The last test feeds in templates that cannot be used and expects a ContentError
 * naming the cause.
 */
#include "tools/levelgen/hud_template.h"

#include <gtest/gtest.h>

#include "game/level/TrayLayout.h"
#include "tools/levelgen/content_error.h"

using namespace levelgen;
using nlohmann::json;

namespace {

// The number of groups decides how many cards come out, here two, and the 5 is what ${group.size}
// becomes.
HudValues twoGroups() {
    return {"Level 4",
            4,
            5,
            {{"Bell", "atlas0.png#0,0,8,8"}, {"Key", "atlas0.png#8,0,8,8"}},
            {"#obj0", "#obj1"},
            {"thumbs/level1.png", "", "thumbs/level3.png"}};
}

// A placeholder that fills the whole string is replaced by the value with its type, such as a list
// or a number; within longer text it becomes text. $repeat makes a copy per group, and $step moves
// the second card one pitch on from the first.
const json kTemplate = json::parse(R"({
  "hiddenObjectFields": {"pickDialogTemplate": "#bubble"},
  "objects": [{"name": "Tray", "components": [{"type": "SaveSystem", "hiddenObjects": "${hiddenObjects}"},
                                             {"type": "RectTransform", "sizeDelta": ["${level.trayWidth}", 150]},
                                             {"type": "LevelCompletePanelController", "levelSprites": "${levelThumbnails}"}],
    "children": [{"$repeat": "groups", "$step": ["${tray.cardPitch}", 0], "name": "${group.name}", "id": "card${group.index}",
      "components": [{"type": "RectTransform", "anchoredPosition": ["${tray.cardX}", 5]},
                     {"type": "Text", "text": "0/${group.size} in ${level.title}"},
                     {"type": "Item", "maxSize": "${group.size}"}]}]}]})");

}  // namespace

TEST(HudTemplate, RepeatsCardsPerGroupWithValuesAndSteps) {
    const ExpandedHud hud = expandHud(kTemplate, twoGroups(), "hud.json");
    const json& cards = hud.objects[0]["children"];
    // Must hold before cards[1] is read, as operator[] on const JSON does not check the index.
    ASSERT_EQ(cards.size(), 2u);
    EXPECT_EQ(cards[1]["name"], "Key");
    EXPECT_EQ(cards[1]["id"], "card1");
    EXPECT_FALSE(cards[1].contains("$repeat"));
    EXPECT_EQ(cards[1]["components"][0]["anchoredPosition"],
              json::array({game::tray::cardX(1), 5}));  // the tray's layout, stepped
    EXPECT_EQ(cards[0]["components"][1]["text"], "0/5 in Level 4");
    EXPECT_EQ(cards[0]["components"][2]["maxSize"],
              5);  // a lone numeric placeholder stays a number
    EXPECT_EQ(hud.objects[0]["components"][0]["hiddenObjects"],
              json::parse(R"(["#obj0", "#obj1"])"));
    EXPECT_EQ(hud.objects[0]["components"][1]["sizeDelta"],
              json::array({game::tray::contentWidth(2), 150}));
    EXPECT_EQ(hud.objects[0]["components"][2]["levelSprites"],
              json::parse(R"(["thumbs/level1.png", "", "thumbs/level3.png"])"));
    EXPECT_EQ(hud.hiddenObjectFields["pickDialogTemplate"], "#bubble");
}

// The settings panel is described once in code and placed in the HUD by name; keys given beside
// the name are laid over it.
TEST(HudTemplate, ABuiltInPanelTakesThePlaceOfItsNameWithTheKeysGivenBeside) {
    json hud = kTemplate;
    hud["objects"][0]["children"].push_back(
        json::parse(R"({"$object": "SettingsPanel", "name": "${level.title} settings"})"));
    const ExpandedHud expanded = expandHud(hud, twoGroups(), "hud.json");
    // Index 2, because the repeated card before it has become two entries, 0 and 1.
    const json& panel = expanded.objects[0]["children"][2];
    EXPECT_FALSE(panel.contains("$object"));
    // Placeholders in the keys given beside the name are filled in too; id, active and components
    // come from the panel itself.
    EXPECT_EQ(panel["name"], "Level 4 settings");
    EXPECT_EQ(panel["id"], "settingsPanel");
    EXPECT_EQ(panel["active"], false);
    EXPECT_EQ(panel["components"][2]["type"], "Settings");
}

TEST(HudTemplate, RefusesTemplatesTheLevelCannotUse) {
    // The first template is well formed and still refused: each group needs a card, found by its
    // id, card0 for the first.
    const struct {
        const char* text;
        std::string reason;
    } cases[] = {
        {R"({"objects": [{"name": "Tray"}]})", "no card with id \"card0\" for group \"Bell\""},
        {R"({"objects": [{"$repeat": "groups", "name": "${group.colour}"}]})",
         "unknown placeholder"},
        {R"({"objects": [{"$repeat": "levels", "name": "x"}]})", "\"$repeat\" must be \"groups\""},
        {R"({"items": []})", "needs an \"objects\" list"},
        {R"({"objects": [{"$object": "ShopPanel"}]})", "no built-in object \"ShopPanel\""},
    };
    for (const auto& c : cases) {
        try {
            // Only a ContentError is caught below; another exception type leaves the loop and
            // fails the test.
            expandHud(json::parse(c.text), twoGroups(), "hud.json");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}
