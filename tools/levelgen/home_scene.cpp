/*
 * Assembles the home scene as one JSON document: a camera, a few service and controller objects,
 * and a canvas that holds the menu, the loading screen and the panels shown over them. Parts find
 * each other through "#id" strings, so an id set on an object here must match the references in
 * the controllers and the loading screen. The order of siblings matters too, since later ones draw
 * over earlier ones and start after them.
 */
#include "tools/levelgen/home_scene.h"

#include "tools/levelgen/key_art.h"
#include "tools/levelgen/level_list.h"
#include "tools/levelgen/panel_templates.h"
#include "tools/levelgen/ui_json.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

using namespace ui;

// Points as fractions of a rectangle, x from the left and y from the bottom, so an offset from
// kTop needs a negative y to move inwards.
const json kTop = {0.5, 1}, kBottom = {0.5, 0}, kCentre = {0.5, 0.5};

// Takes its argument by value, so the switched-off state goes into the returned object only.
json inactive(json object) {
    object["active"] = false;
    return object;
}

// Nothing earns coins yet, so their counter stays hidden until something does.
json topBar() {
    // Though hidden, the counter must stay in the scene, because MainMenu refers to its text as
    // "#coinsText".
    json coins = inactive(
        object("Coins", {rect({0, 0.5}, {0, 0.5}, {28, 0}, {170, 54}), panel("#0d2333")},
               {object("Coin", {rect({0, 0.5}, {0, 0.5}, {10, 0}, {34, 34}), panel("#f5c542")}),
                withId(object("Amount", {rect({0, 0.5}, {0, 0.5}, {54, 0}, {106, 54}),
                                         label("0", 28, "#ffffff", "left")}),
                       "coinsText")}));
    // The level HUD's gear pill, at the size its picture is drawn for.
    json settings = withId(
        object("settingsBtn",
               {rect({1, 0.5}, {1, 0.5}, {-28, 0}, {140, 56}),
                {{"type", "Image"}, {"sprite", kSettingsButtonPicture}, {"raycastTarget", true}},
                button("#settingsDriver", "OpenSettings")}),
        "settingsBtn");
    // The title stretches over the whole bar, and the settings button follows it so that it draws
    // on top.
    return object(
        "TopBar", {rect(kTop, kTop, {0, 0}, {1280, 92}), panel("#163047")},
        {std::move(coins), object("Title", {fill(), titleLabel("Choose a level", 40, "#ffe8b0")}),
         std::move(settings)});
}

// Builds one tab of the bottom bar, x units from the bar's centre. Being locked changes only the
// look: the tab gains a ButtonScaler and a badge but keeps its press component, so a tap still
// reaches whatever that calls.
json modeTab(const std::string& name, const std::string& id, float x, const std::string& caption,
             json press, bool locked) {
    json tab = captionButton(name, rect({0.5, 0.5}, {0.5, 0.5}, {x, 0}, {250, 74}), "#2d5f7f",
                             caption, 22, std::move(press));
    // ButtonManager finds the tabs by this id, not by the object's name.
    tab["id"] = id;
    if (locked) {
        tab["components"].push_back({{"type", "ButtonScaler"}});
        // The badge hangs on the tab's upper right corner, pushed 6 units right and 10 up so that
        // it overlaps the edge.
        tab["children"].push_back(
            object("Soon", {rect({1, 1}, {1, 1}, {6, 10}, {82, 26}), roundedPanel("#b8412e")},
                   {object("Caption", {fill(), label("LOCKED", 15)})}));
    }
    return tab;
}

// The tabs are 250 wide and 300 apart, which leaves gaps of 50 and spans -425 to 425 of the
// 1280-wide bar. The two locked tabs call LoadMode on the bar's own BottomMenu with 2 and 3, while
// the home tab has a plain Button without a call and relies on listeners.
json bottomBar() {
    return object("BottomBar",
                  {rect(kBottom, kBottom, {0, 0}, {1280, 108}),
                   panel("#163047", true),
                   {{"type", "BottomMenu"}, {"id", "bottomMenu"}},
                   {{"type", "BannerClearance"}}},
                  {modeTab("homeBtn", "homeBtn", -300, "HOME", {{"type", "Button"}}, false),
                   modeTab("quickFireBtn", "quickFireBtn", 0, "QUICK FIRE",
                           button("#bottomMenu", "LoadMode", 2), true),
                   modeTab("hardCoreBtn", "hardCoreBtn", 300, "HARD CORE",
                           button("#bottomMenu", "LoadMode", 3), true)});
}

// The bars come after the level list, so entries scroll beneath them.
json mainMenu() {
    // Shown while the scene starts, so the entries start too; the loading screen then hides it.
    return withId(object("MainMenuUI", {fill(), panel("#244c6b", true)},
                         {levelListScroll(), topBar(), bottomBar()}),
                  "mainMenuUI");
}

// The slider runs from 0 to 100 and ignores the player's input. Its fill starts with both
// horizontal anchors at 0 and no extra size, so the bar is empty at first; the vertical anchors
// stretch it to the height of the inset area.
json loadingBar() {
    json bar = object("LoadingBar",
                      {rect(kCentre, kCentre, {0, -150}, {720, 34}),
                       roundedPanel("#0d2333"),
                       {{"type", "Slider"},
                        {"id", "loadingSlider"},
                        {"interactable", false},
                        {"minValue", 0},
                        {"maxValue", 100},
                        {"value", 0},
                        {"fillRect", "#loadingFill"}}},
                      {object("Fill Area", json::array({fill(4)}),
                              {object("Fill", {{{"type", "RectTransform"},
                                                {"id", "loadingFill"},
                                                {"anchorMin", {0, 0}},
                                                {"anchorMax", {0, 1}},
                                                {"pivot", {0, 0.5}},
                                                {"anchoredPosition", {0, 0}},
                                                {"sizeDelta", {0, 0}}},
                                               roundedPanel("#f0a92e")})})});
    return bar;
}

// Level 1's scene behind the loading screen and the transition; it holds every press.
json keyArt() {
    json image = picture(kKeyArtPicture);
    image["raycastTarget"] = true;
    return image;
}

// A title in the display face over a soft dark copy of itself a little lower right, so it reads
// on the lighter parts of the key art.
json shadowedTitle(const std::string& name, json placement, const std::string& words,
                   float fontSize, const std::string& colour) {
    // The offset grows with the type: about 4.4 units at size 96 and 2.2 at size 48. Since y
    // points up, it is negated to move the copy down.
    const float drop = fontSize / 22;
    json below = fill();
    below["anchoredPosition"] = {drop, -drop};
    // The shadow must be the first child, or it would cover the words.
    return object(name, std::move(placement),
                  {object("Shadow", {std::move(below), titleLabel(words, fontSize, "#00000099")}),
                   object("Words", {fill(), titleLabel(words, fontSize, colour)})});
}

// Its SliderController refers to things outside this subtree, the menu panel and the MainMenu
// component, so their ids have to change together with these references. The texts are placed from
// the centre without overlapping: the title spans 45 to 175, the subtitle -5 to 45, the bar -167
// to -133 and the caption -220 to -180.
json loadingScreen() {
    return withId(
        object("LoadingUI",
               {fill(),
                keyArt(),
                {{"type", "SliderController"},
                 {"slider", "#loadingSlider"},
                 {"loadingPanel", "#loadingUI"},
                 {"levelSelectPanel", "#mainMenuUI"},
                 {"ScrollObj", "#scroll"},
                 {"mainMenu", "#mainMenu"}}},
               {shadowedTitle("Title", rect(kCentre, kCentre, {0, 110}, {1000, 130}),
                              "Hidden Finds", 96, "#ffe8b0"),
                object("Subtitle", {rect(kCentre, kCentre, {0, 20}, {1000, 50}),
                                    label("Spot every object in the picture", 30, "#f3ead8")}),
                loadingBar(),
                object("Caption", {rect(kCentre, kCentre, {0, -200}, {600, 40}),
                                   label("Loading...", 26, "#e8eef3")})}),
        "loadingUI");
}

// A dimmed backdrop over the whole screen holds every press while the card shows.
json lockedPopup() {
    // Measured from the card's centre, the header covers 37 to 97 and the message -88 to 32, which
    // leaves 5 units between them.
    json card = object(
        "Card", {rect(kCentre, kCentre, {0, 0}, {560, 210}), roundedPanel("#fdf6e8", true)},
        {object("Header", rect(kTop, kTop, {0, -8}, {560, 60}),
                {object("Caption", {fill(), titleLabel("Level locked", 34, "#b8412e")})}),
         withId(object("Message",
                       {rect(kCentre, kCentre, {0, -28}, {520, 120}),
                        label("Finish the levels before it<br>to open this one.", 26, "#22384a")}),
                "lockedText")});
    // PopupManager opens this by its id, so it starts inactive. The lone card is wrapped in
    // json::array because a brace list around a single json value can be taken for that value
    // instead of a list of one.
    return withId(inactive(object("LockedPopup",
                                  {fill(),
                                   panel("#00000090", true),
                                   {{"type", "LockedLevelPopup"}, {"text", "#lockedText"}}},
                                  json::array({card}))),
                  "lockedPopup");
}

// Uses the same picture as the loading screen and stays inactive until needed; MainMenu reaches it
// as "#cloudObj".
json cloudCover() {
    return withId(
        inactive(object("CloudTransition", {fill(), keyArt(), {{"type", "CloudTransition"}}},
                        {shadowedTitle("Caption", fill(), "Opening level...", 48, "#ffe8b0")})),
        "cloudObj");
}

// The popup and the settings panel follow the loading screen, the cloud cover follows them, and
// the toast comes last so that it shows above all of these. The results of panelObject are
// dereferenced directly, so each name must be one it knows.
json canvas() {
    // The menu comes before the loading screen, so its entries start first and the loading
    // screen draws over it.
    return object("Canvas", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}, fill()},
                  {mainMenu(), loadingScreen(), lockedPopup(), *panelObject("SettingsPanel"),
                   cloudCover(), *panelObject("HomeBackKey"), *panelObject("Toast")});
}

}  // namespace

// A brace list becomes a JSON object when each of its elements is a pair starting with a string,
// and an array otherwise; that is why even a single component sits in an extra pair of braces. The
// controllers refer to ids that are defined in the canvas, the last entry of the list.
json homeScene() {
    return {
        {"name", "Home"},
        {"objects",
         {{{"name", "Main Camera"},
           {"tag", "MainCamera"},
           {"position", {0, 0, -10}},
           {"components",
            {{{"type", "Camera"}, {"orthographicSize", 5}, {"backgroundColor", "#163047"}}}}},
          {{"name", "AdController"}, {"components", {{{"type", "ApplovinController"}}}}},
          {{"name", "Analytics"},
           {"components", {{{"type", "EventLogger"}}, {{"type", "InstallReferrer"}}}}},
          {{"name", "FacebookSDK"}, {"components", {{{"type", "FacebookSDK"}}}}},
          {{"name", "Music"},
           {"components", {{{"type", "AudioSource"}, {"clip", "music_loop.wav"}, {"loop", true}}}}},
          {{"name", "HomeControllers"},
           // The tabs listen for taps before MainMenu selects the home tab.
           {"components",
            {{{"type", "ButtonManager"},
              {"homeButton", "#homeBtn"},
              {"quickFireButton", "#quickFireBtn"},
              {"hardCoreButton", "#hardCoreBtn"},
              {"selectedColor", "#f0a92e"}},
             {{"type", "MainMenu"},
              {"id", "mainMenu"},
              {"loadingUI", "#loadingUI"},
              {"mainMenuUI", "#mainMenuUI"},
              {"cloudObj", "#cloudObj"},
              {"homeBtn", "#homeBtn"},
              {"coins", "#coinsText"}},
             {{"type", "PopupManager"}, {"LevelLockedPopup", "#lockedPopup"}}}}},
          canvas()}}};
}

}  // namespace levelgen
