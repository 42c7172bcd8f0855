#include "tools/levelgen/tutorial_overlays.h"

#include <string>

#include "tools/levelgen/ui_json.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

using nlohmann::json;

constexpr int kUiLayer = 5;  // the tap handler's ignored layer, as the HUD's press guards use

json rect(json anchor, json pivot, json position, json size) {
    return {{"type", "RectTransform"}, {"anchorMin", anchor},          {"anchorMax", anchor},
            {"pivot", pivot},          {"anchoredPosition", position}, {"sizeDelta", size}};
}

// Stretched over the whole parent.
json stretch() {
    json r = rect({0, 0}, {0.5, 0.5}, {0, 0}, {0, 0});
    r["anchorMax"] = {1, 1};
    return r;
}

json label(const std::string& text, int fontSize) {
    return {{"name", "Label"},
            {"components",
             {stretch(),
              {{"type", "Text"},
               {"text", text},
               {"fontSize", fontSize},
               {"color", "#ffffff"},
               {"alignment", "center"}}}}};
}

// A collider over the control keeps its press from also counting as a tap on the scene.
json pressGuard() {
    return {{"name", "PressGuard"},
            {"layer", kUiLayer},
            {"components", {{{"type", "TrayMover"}}, {{"type", "BoxCollider2D"}}}}};
}

json button(const std::string& name, const std::string& text, const std::string& method,
            json position) {
    return {{"name", name},
            {"components",
             {rect({0.5, 0.5}, {0.5, 0.5}, position, {220, 60}),
              ui::roundedPanel({0.95, 0.62, 0.16, 1}, true),
              {{"type", "Button"},
               {"onClick",
                {{{"target", std::string("#") + kTutorialControllerId},
                  {"method", method},
                  {"argument", nullptr}}}}}}},
            {"children", {label(text, 28), pressGuard()}}};
}

// A dark card across the top centre, clear of the view's middle where the object is shown.
json overlay(const std::string& name, const std::string& id, const std::string& text, bool shown,
             json children = json::array()) {
    json card = {{"name", "Card"},
                 {"components",
                  {rect({0.5, 1}, {0.5, 1}, {0, -96}, {760, 150}),
                   ui::roundedPanel({0.08, 0.07, 0.12, 0.86}, true)}},
                 {"children", json::array({label(text, 30)})}};
    for (auto& child : children) card["children"].push_back(child);
    return {{"name", name},
            {"id", id},
            {"active", shown},
            {"components",
             {stretch(), {{"type", "Image"}, {"color", {0, 0, 0, 0}}, {"raycastTarget", false}}}},
            {"children", json::array({card})}};
}

// A booster overlay: a rounded card whose rectangle is given (grown to its words at the large
// text size), the booster's icon at its left and the words beside it. Nothing on it takes a press,
// so taps on the scene under it still count.
json boosterOverlay(const std::string& name, json cardRect, const std::string& icon,
                    const std::string& text) {
    constexpr int kIconSize = 64, kInset = 14, kFontSize = 26;
    json words = label(text, kFontSize);
    // Clear of the icon on the left: an inset of icon + 2 insets there, one on the right.
    words["components"][0]["sizeDelta"] = {-(kIconSize + 3 * kInset), 0};
    words["components"][0]["anchoredPosition"] = {(kIconSize + kInset) / 2, 0};
    const json picture = {{"name", "Icon"},
                          {"components",
                           {rect({0, 0.5}, {0, 0.5}, {kInset, 0}, {kIconSize, kIconSize}),
                            {{"type", "Image"}, {"sprite", icon}, {"raycastTarget", false}}}}};
    return {{"name", name},
            {"id", name},
            {"active", false},
            {"components",
             {std::move(cardRect), ui::roundedPanel("#140f1fe0"), {{"type", "CardFitsWords"}}}},
            {"children", {picture, words}}};
}

}  // namespace

json firstLevelTutorial() {
    const json step1 = overlay("StandardModeOnBoard1", "onBoard1",
                               "Find your first object!<br>Tap the one inside the ring.", false);
    const json step2 =
        overlay("StandardModeOnBoard2", "onBoard2",
                "Well done! Each find flies into the tray<br>at the bottom of the screen.", false,
                json::array({button("TutorialStep3", "Next", "Step3", {0, -110})}));
    const json step3 = overlay(
        "StandardModeOnBoard3", "onBoard3",
        "The tray lists every group left to find.<br>Scroll the mouse wheel to move it along.",
        false, json::array({button("TutorialStep4", "Got it", "Step4", {0, -110})}));
    return {{"name", "Tutorial"},
            {"id", kTutorialId},
            {"components",
             {stretch(),
              {{"type", "StandardModeOnBoarding"},
               {"id", kTutorialControllerId},
               {"StandardModeOnBoard1", "#onBoard1"},
               {"StandardModeOnBoard2", "#onBoard2"},
               {"StandardModeOnBoard3", "#onBoard3"},
               {"trayCollider", std::string("#") + kTrayTouchAreaId}}}},
            {"children", {step1, step2, step3}}};
}

json tutorialSpotlight() {
    const json dim = {0, 0, 0, 0.55};
    const auto band = [&](const std::string& name) {
        return json{{"name", name},
                    {"id", "spotlight" + name},
                    {"components",
                     {rect({0, 0}, {0, 0}, {0, 0}, {0, 0}),
                      {{"type", "Image"}, {"color", dim}, {"raycastTarget", false}}}}};
    };
    // After the bands, so the four stay one batch of rectangles.
    json hole = band("Hole");
    hole["components"][1]["sprite"] = kSpotlightHolePicture;
    json picture = {
        {"name", "RingPicture"},
        {"id", "spotlightRingPicture"},
        {"components",
         {stretch(),
          {{"type", "Image"}, {"sprite", kSpotlightRingPicture}, {"raycastTarget", false}}}}};
    json ring = {{"name", "Ring"},
                 {"id", "spotlightRing"},
                 {"components", {rect({0, 0}, {0.5, 0.5}, {0, 0}, {100, 100})}},
                 {"children", {picture}}};
    json cover = {
        {"name", "Cover"},
        {"id", "spotlightCover"},
        {"active", false},
        {"components", {stretch()}},
        {"children", {band("Below"), band("Above"), band("Left"), band("Right"), hole, ring}}};
    return {{"name", "TutorialSpotlight"},
            {"components",
             {stretch(),
              {{"type", "TutorialSpotlight"},
               {"cover", "#spotlightCover"},
               {"below", "#spotlightBelow"},
               {"above", "#spotlightAbove"},
               {"left", "#spotlightLeft"},
               {"right", "#spotlightRight"},
               {"hole", "#spotlightHole"},
               {"ring", "#spotlightRing"},
               {"ringPicture", "#spotlightRingPicture"},
               {"ringSprite", kSpotlightRingPicture},
               {"contrastRingSprite", kSpotlightContrastRingPicture}}}},
            {"children", {cover}}};
}

json trayTouchArea() {
    return {{"name", "TutorialTrayArea"},
            {"layer", kUiLayer},
            {"components",
             {{{"type", "TrayMover"}},
              {{"type", "BoxCollider2D"}, {"id", kTrayTouchAreaId}, {"enabled", false}}}}};
}

json animatedObjectOverlay() {
    return overlay("AnimatedOnBoard", kAnimatedOverlayId,
                   "Some objects hide inside others.<br>Tap the one the camera shows to open it.",
                   false);
}

// At 1280 x 720: the magnifier's card sits under the top bar and the hint needle, clear of the
// lens at the view's centre and of the buttons; the compass's sits on top of the compass panel.
// The magnet's is moved every frame with its lower edge on a world point just above the magnet,
// which keeps it between the magnet and the top bar at every zoom.
json boosterTutorials() {
    const json magnifier = boosterOverlay(
        "PowerUpOnBoard1", rect({0.5, 1}, {0.5, 1}, {0, -176}, {740, 84}), "hud/magnifier.png",
        "The magnifier found a hidden object for you.<br>Tap the object inside the ring.");
    const json compass = boosterOverlay(
        "PowerUpOnBoard2", rect({0.5, 0.5}, {0.5, 0}, {0, 120}, {700, 112}), "hud/compass.png",
        "The needle points to a hidden object<br>near the centre. Drag the scene that way:<br>"
        "the compass lasts 15 seconds.");
    const json magnet = boosterOverlay(
        "PowerUpOnBoard3", rect({0, 0}, {0.5, 0}, {640, 500}, {580, 112}), "hud/magnet.png",
        "The magnet pulls in up to three<br>hidden objects around it.<br>Watch them fly to the "
        "tray!");
    return {{"name", "BoosterTutorials"},
            {"components",
             {stretch(),
              {{"type", "PowerUpOnBoarding"},
               {"PowerUpOnBoard1", "#PowerUpOnBoard1"},
               {"PowerUpOnBoard2", "#PowerUpOnBoard2"},
               {"PowerUpOnBoard3", "#PowerUpOnBoard3"},
               {"popupMagnet", std::string("#") + kMagnetOverlayAnchorId}}}},
            {"children", {magnifier, compass, magnet}}};
}

// 1.4 units under the view's centre: the overlay's lower edge then lies 1.45 units above the
// centre, over the magnet, and its top under the top bar at the closest zoom (size 5).
json magnetOverlayAnchor() {
    return {{"name", "MagnetTutorialAnchor"},
            {"id", kMagnetOverlayAnchorId},
            {"position", {0, -1.4, 10}}};
}

}  // namespace levelgen
