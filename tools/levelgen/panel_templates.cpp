#include "tools/levelgen/panel_templates.h"

#include <iterator>
#include <string>

#include "tools/levelgen/ui_json.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

using nlohmann::json;
using ui::withId;

constexpr int kUiLayer = 5;  // the tap handler ignores it: presses on the panels stay there
// The panels' slide: a sheet anchored at the bottom of a holder this far below the screen, so
// the components' open heights (750 and 800 for the settings, 600 for the others) leave the
// sheet's bottom edge just above the screen's.
constexpr float kSettingsHolderY = -750;
// With the others' open height of 600 the sheet's bottom edge rests at -560 + 600 = 40 above the
// screen's, and the 500 high rating sheet reaches up to 540.
constexpr float kRatingHolderY = -560;
// Height of a closed sheet within its holder. The rating sheet's bottom is then at -560 - 1080 =
// -1640 and its top at -1140, well out of sight. The panels also receive it as disableThresholdY,
// so the starting place and that threshold agree.
constexpr float kClosedY = -1080;
// The rating sheet travels from -1080 to 600, 1680 units, in about 0.42 s.
constexpr float kSlideSpeed = 4000;  // reference pixels per second: half a second to open
// A drag that leaves the sheet more than about a third lower closes it.
constexpr float kSettingsCloseBelowY = 560;

const char* kSheetColour = "#fbf3e4";
const char* kInkColour = "#3a2a1a";
const char* kButtonColour = "#2e8b57";
const char* kCloseColour = "#b5493a";
const char* kStarColour = "#f2b01e";

// Both anchors are the same point, so `size` is the real size and does not follow the parent's.
// `position` runs from the anchor to the pivot with y upwards, which is why offsets from a top
// anchor are negative.
json rect(json anchor, json pivot, json position, json size) {
    return {{"type", "RectTransform"}, {"anchorMin", anchor},          {"anchorMax", anchor},
            {"pivot", pivot},          {"anchoredPosition", position}, {"sizeDelta", size}};
}

// Anchors at opposite corners with a zero sizeDelta make the object exactly as large as its
// parent.
json stretch() {
    return {{"type", "RectTransform"}, {"anchorMin", {0, 0}},        {"anchorMax", {1, 1}},
            {"pivot", {0.5, 0.5}},     {"anchoredPosition", {0, 0}}, {"sizeDelta", {0, 0}}};
}

json image(const std::string& colour, bool raycast = true) {
    return {{"type", "Image"}, {"color", colour}, {"fillAmount", 1}, {"raycastTarget", raycast}};
}

json text(const std::string& content, int fontSize, const std::string& colour,
          const std::string& alignment = "center") {
    return {{"type", "Text"},
            {"text", content},
            {"fontSize", fontSize},
            {"color", colour},
            {"alignment", alignment}};
}

json object(const std::string& name, json components, json children = json::array()) {
    return {{"name", name},
            {"components", ui::listOf(std::move(components))},
            {"children", ui::listOf(std::move(children))}};
}

json hidden(json o) {
    o["active"] = false;
    return o;
}

// `target` is passed without the "#", which is added here. The argument key is written even when
// there is none, as null.
json call(const std::string& target, const std::string& method, json argument = nullptr) {
    return {{"target", "#" + target}, {"method", method}, {"argument", std::move(argument)}};
}

json label(const std::string& content, int fontSize, const std::string& colour = "#ffffff") {
    return object("Label", {stretch(), text(content, fontSize, colour)});
}

// A button's caption keeps this far from the button's sides (reference pixels), so large text,
// which grows a label as far as its box holds, never runs into the button's edge.
constexpr float kCaptionSideRoom = 12;

json caption(const std::string& content, int fontSize) {
    json box = stretch();
    box["sizeDelta"] = {-2 * kCaptionSideRoom, 0};
    return object("Label", {std::move(box), text(content, fontSize, "#ffffff")});
}

// A button at the top centre of its parent, `y` down from the top.
json button(const std::string& name, const std::string& words, json position, json size, json calls,
            const std::string& colour = kButtonColour, int fontSize = 30) {
    return object(name,
                  {rect({0.5, 1}, {0.5, 1}, std::move(position), std::move(size)),
                   ui::roundedPanel(colour, true),
                   {{"type", "Button"}, {"onClick", std::move(calls)}}},
                  json::array({caption(words, fontSize)}));
}

json closeButton(const std::string& name, const std::string& panel, const std::string& method) {
    return object(name,
                  {rect({1, 1}, {1, 1}, {-16, -16}, {64, 64}),
                   {{"type", "Image"}, {"sprite", kCloseButtonPicture}, {"raycastTarget", true}},
                   {{"type", "Button"}, {"onClick", {call(panel, method)}}}});
}

json title(const std::string& content, float y) {
    json words = text(content, 42, kInkColour);
    words["face"] = "display";
    return object("Title", {rect({0.5, 1}, {0.5, 1}, {0, y}, {560, 56}), std::move(words)});
}

// The rounded grip at the top of a sheet that says it can be pulled down.
json grip() {
    return object("Grip", {rect({0.5, 1}, {0.5, 1}, {0, -12}, {120, 10}), image("#c9b9a0", false)});
}

// The one object here that sets a layer. Every panel lists it as the first child of its root,
// beside the sliding sheet rather than inside it, so it does not move with the sheet.
json pressGuard() {
    return {{"name", "PressGuard"},
            {"layer", kUiLayer},
            {"components", {{{"type", "TrayMover"}}, {{"type", "BoxCollider2D"}}}}};
}

// The sheet inside its holder below the screen; `children` are laid out against the sheet. The
// holder rises over a shown banner, so the sheet slides in and out as it does without one.
json slidingSheet(const std::string& sheetId, float holderY, json size, json children) {
    json sheet = withId(object("Sheet",
                               {rect({0.5, 0}, {0.5, 0}, {0, kClosedY}, std::move(size)),
                                ui::roundedPanel(kSheetColour, true)},
                               std::move(children)),
                        sheetId);
    return object("Slide",
                  {rect({0.5, 0}, {0.5, 0}, {0, holderY}, {10, 10}), {{"type", "BannerClearance"}}},
                  json::array({sheet}));
}

// A switch: a grey track reading OFF, covered while on by the green graphic reading ON; only the
// word of the state shows.
json toggle(const std::string& name, const std::string& id, const std::string& method, float y) {
    const std::string onId = id + "On";
    json onLabel = withId(label("ON", 26), onId + "Label");
    json on =
        withId(object("On", {stretch(), image("#3aa35c", false)}, json::array({onLabel})), onId);
    json offLabel = withId(object("OffLabel", {stretch(), text("OFF", 26, "#ffffff")}), id + "Off");
    return withId(object(name,
                         {rect({1, 1}, {1, 1}, {-64, y}, {128, 48}),
                          image("#9a9088"),
                          {{"type", "Toggle"},
                           {"isOn", true},
                           {"graphic", "#" + onId},
                           {"onValueChanged", {call("settingsDriver", method)}}},
                          {{"type", "ToggleLabels"},
                           {"toggle", "#" + id},
                           {"onLabel", "#" + onId + "Label"},
                           {"offLabel", "#" + id + "Off"}}},
                         {offLabel, on}),
                  id);
}

json settingRow(const std::string& caption, float y) {
    return object(caption + "Label", {rect({0, 1}, {0, 1}, {64, y}, {400, 48}),
                                      text(caption, 30, kInkColour, "left")});
}

// The seven switches in rows 52 px apart and the four buttons in one row below them, so the
// sheet keeps the height that fits on the screen and every control is pressable without
// scrolling.
float rowY(int row) {
    return -90.0f - 52.0f * static_cast<float>(row);
}
constexpr float kLinkRowY = -478;

struct Switch {
    const char* caption;
    const char* name;
    const char* id;
    const char* method;
};

constexpr Switch kSwitches[] = {
    {"Music", "MusicToggle", "musicToggle", "ToggleMusic"},
    {"Sound effects", "SoundToggle", "soundToggle", "ToggleSound"},
    {"Vibration", "VibrationToggle", "vibrationToggle", "ToggleVibration"},
    {"Notifications", "NotificationsToggle", "notificationsToggle", "ToggleNotifications"},
    {"Large text", "LargeTextToggle", "largeTextToggle", "ToggleLargeText"},
    {"Reduced motion", "ReducedMotionToggle", "reducedMotionToggle", "ToggleReducedMotion"},
    {"High contrast", "HighContrastToggle", "highContrastToggle", "ToggleHighContrast"},
};

json settingsPanel() {
    json rows = {grip(), title("Settings", -28),
                 closeButton("SettingsClose", "settingsDriver", "CloseSettings")};
    for (size_t row = 0; row < std::size(kSwitches); ++row) {
        const Switch& s = kSwitches[row];
        const float y = rowY(static_cast<int>(row));
        rows.push_back(settingRow(s.caption, y));
        rows.push_back(toggle(s.name, s.id, s.method, y));
    }
    // Four in a row: their captions are smaller than other buttons' so the longest fits.
    constexpr int kLinkFontSize = 22;
    const auto linkButton = [&](const char* name, const char* words, float x, const char* method) {
        return button(name, words, {x, kLinkRowY}, {168, 60},
                      json::array({call("settingsDriver", method)}), kButtonColour, kLinkFontSize);
    };
    for (json link : {linkButton("SocialLink", "Follow us", -264, "OpenLink1"),
                      linkButton("ContactLink", "Contact us", -88, "OpenLink2"),
                      linkButton("RateUsButton", "Rate us", 88, "RateUs"),
                      linkButton("FeedbackButton", "Feedback", 264, "Feedback")})
        rows.push_back(std::move(link));
    json driver = {{"type", "Settings"}, {"id", "settingsDriver"}};
    for (const Switch& s : kSwitches) driver[s.id] = std::string("#") + s.id;
    driver["panelRectTransform"] = "#settingsSheet";
    driver["thresholdY"] = kSettingsCloseBelowY;
    driver["disableThresholdY"] = kClosedY;
    driver["closeSpeed"] = kSlideSpeed;
    json root =
        object("SettingsPanel", {stretch(), image("#00000090"), driver},
               {pressGuard(), slidingSheet("settingsSheet", kSettingsHolderY, {760, 560}, rows)});
    return hidden(withId(root, "settingsPanel"));
}

// A one-line text field that takes up to `limit` characters.
json feedbackField(const std::string& id, float y) {
    // Both inner ids come from the field's id, so the rating and feedback panels can each hold a
    // field without a clash.
    const std::string textId = id + "Text";
    const std::string placeholderId = id + "Placeholder";
    json shown = withId(object("Text", {rect({0, 0.5}, {0, 0.5}, {16, 0}, {568, 48}),
                                        text("", 26, kInkColour, "left")}),
                        textId);
    json placeholder =
        withId(object("Placeholder", {rect({0, 0.5}, {0, 0.5}, {16, 0}, {568, 48}),
                                      text("Tap here and type...", 26, "#9a9088", "left")}),
               placeholderId);
    // The two texts are 568 wide with a left offset of 16, which leaves 16 free on each side of
    // the 600 wide field. They share one place, since the placeholder stands where the typed text
    // will appear.
    return withId(object("FeedbackField",
                         {rect({0.5, 1}, {0.5, 1}, {0, y}, {600, 64}),
                          image("#ffffff"),
                          {{"type", "InputField"},
                           {"characterLimit", 500},
                           {"textComponent", "#" + textId},
                           {"placeholder", "#" + placeholderId}}},
                         {shown, placeholder}),
                  id);
}

json starButton(int stars) {
    const float x = static_cast<float>(stars - 3) * 96;
    return object("Star" + std::to_string(stars),
                  {rect({0.5, 1}, {0.5, 1}, {x, 0}, {84, 84}),
                   image("#00000000"),
                   {{"type", "Button"}, {"onClick", {call("ratingDriver", "StarsGiven", stars)}}}},
                  {object("Label", {stretch(), text("\u2605", 60, kStarColour)})});
}

// The row that answers the chosen number of stars.
json starRow(int stars) {
    // `stars` must be 1 to 5, as it indexes this table.
    static const char* names[] = {"OneStar", "TwoStars", "ThreeStars", "FourStars", "FiveStars"};
    std::string row;
    // Filled stars up to the count, then hollow ones: 2 gives two filled, three hollow and "  2
    // stars".
    for (int i = 1; i <= 5; ++i) row += i <= stars ? "\u2605" : "\u2606";
    row += stars == 1 ? "  1 star" : "  " + std::to_string(stars) + " stars";
    return hidden(withId(object(names[stars - 1], {rect({0.5, 1}, {0.5, 1}, {0, -196}, {560, 48}),
                                                   text(row, 32, kInkColour)}),
                         "row" + std::to_string(stars)));
}

json ratingPanel() {
    json stars = json::array();
    for (int n = 1; n <= 5; ++n) stars.push_back(starButton(n));
    json initial = withId(object("Stars", {rect({0.5, 1}, {0.5, 1}, {0, -96}, {480, 84})}, stars),
                          "rateStars");
    json storeEnding = hidden(
        withId(object("StoreEnding", {rect({0.5, 1}, {0.5, 1}, {0, -260}, {600, 200})},
                      {object("Thanks", {rect({0.5, 1}, {0.5, 1}, {0, 0}, {600, 48}),
                                         text("Thank you! Tell the store too?", 30, kInkColour)}),
                       button("RateOnStore", "Rate in the store", {0, -72}, {360, 64},
                              {call("ratingDriver", "FiveStarClosePanel"),
                               call("ratingDriver", "AskForReview")})}),
               "rateStoreEnding"));
    json feedbackEnding =
        hidden(withId(object("FeedbackEnding", {rect({0.5, 1}, {0.5, 1}, {0, -260}, {600, 220})},
                             {object("Ask", {rect({0.5, 1}, {0.5, 1}, {0, 0}, {600, 48}),
                                             text("What should we make better?", 30, kInkColour)}),
                              feedbackField("rateFeedbackField", -60),
                              button("SendFeedback", "Send", {0, -140}, {240, 64},
                                     json::array({call("ratingDriver", "SubmitFeedback")}))}),
                      "rateFeedbackEnding"));
    // Before a star is chosen the sheet, sized for the endings, would show nothing under the
    // stars: it asks for them and offers a way out.
    json invite = withId(
        object("Invite", {rect({0.5, 1}, {0.5, 1}, {0, -210}, {600, 240})},
               {object("Ask", {rect({0.5, 1}, {0.5, 1}, {0, 0}, {600, 48}),
                               text("Tap a star to rate the game.", 30, kInkColour)}),
                object("Why", {rect({0.5, 1}, {0.5, 1}, {0, -52}, {600, 40}),
                               text("Every rating helps us make the next levels.", 24, "#7a6e62")}),
                button("RateLater", "Not now", {0, -140}, {240, 64},
                       json::array({call("ratingDriver", "ClosePanel")}))}),
        "rateInvite");
    json children = {grip(), title("Enjoying the game?", -28),
                     closeButton("RateClose", "ratingDriver", "ClosePanel"), initial, invite};
    for (int n = 1; n <= 5; ++n) children.push_back(starRow(n));
    children.push_back(storeEnding);
    children.push_back(feedbackEnding);
    json panel = {{"type", "RateUsPanel"},
                  {"id", "ratingDriver"},
                  {"panelRectTransform", "#rateSheet"},
                  {"openThresholdY", 600},
                  {"disableThresholdY", kClosedY},
                  {"closeSpeed", kSlideSpeed},
                  {"initialPanel", "#rateStars"},
                  {"invite", "#rateInvite"},
                  {"onestar", "#row1"},
                  {"twostar", "#row2"},
                  {"threestar", "#row3"},
                  {"fourstar", "#row4"},
                  {"fivestar", "#row5"},
                  {"btn", "#rateStoreEnding"},
                  {"feedbackbtn", "#rateFeedbackEnding"},
                  {"feedback", "#rateFeedbackField"}};
    return withId(
        object("RateUsPanel", {stretch(), image("#00000090"), panel},
               {pressGuard(), slidingSheet("rateSheet", kRatingHolderY, {720, 500}, children)}),
        "ratePanel");
}

json feedbackPanel() {
    json form =
        withId(object("Form", {rect({0.5, 1}, {0.5, 1}, {0, -110}, {600, 220})},
                      {object("Ask", {rect({0.5, 1}, {0.5, 1}, {0, 0}, {600, 48}),
                                      text("Tell us what you think", 30, kInkColour)}),
                       feedbackField("feedbackField", -60),
                       button("SendFeedback", "Send", {0, -140}, {240, 64},
                              json::array({call("feedbackDriver", "SubmitFeedbackOnly")}))}),
               "feedbackForm");
    json children = {grip(), title("Feedback", -28),
                     closeButton("FeedbackClose", "feedbackDriver", "ClosePanel"), form};
    json panel = {{"type", "RateUsPanel"},
                  {"id", "feedbackDriver"},
                  {"panelRectTransform", "#feedbackSheet"},
                  {"openThresholdY", 600},
                  {"disableThresholdY", kClosedY},
                  {"closeSpeed", kSlideSpeed},
                  {"initialPanel", "#feedbackForm"},
                  {"feedback", "#feedbackField"}};
    return withId(
        object("FeedbackPanel", {stretch(), image("#00000090"), panel},
               {pressGuard(), slidingSheet("feedbackSheet", kRatingHolderY, {720, 400}, children)}),
        "feedbackPanel");
}

// The short message at the bottom centre, just above the tray (and a banner, which raises it
// with the tray), clear of the view's middle where tutorials point; nothing in it takes a press.
json toast() {
    constexpr float kToastY = 184;  // reference pixels: the tray is 170 high
    json words = withId(object("Text", {stretch(), text("", 26, "#ffffff")}), "toastText");
    json box = hidden(withId(object("Box",
                                    {rect({0.5, 0}, {0.5, 0}, {0, kToastY}, {760, 64}),
                                     ui::roundedPanel("#1c1612e0"),
                                     {{"type", "BannerClearance"}, {"bannerHeight", 100}}},
                                    json::array({words})),
                             "toastBox"));
    return object("Toast",
                  {stretch(), {{"type", "Toast"}, {"box", "#toastBox"}, {"label", "#toastText"}}},
                  json::array({box}));
}

// The Back key's handler; in a level it carries the question whether to go home, a dimmed
// backdrop that holds every press behind it.
json backKey(bool inLevel) {
    if (!inLevel) return object("BackKey", {stretch(), {{"type", "BackKey"}}});
    json card = object(
        "Card",
        {rect({0.5, 0.5}, {0.5, 0.5}, {0, 0}, {620, 260}), ui::roundedPanel(kSheetColour, true)},
        {title("Go back home?", -28),
         object("Message", {rect({0.5, 1}, {0.5, 1}, {0, -96}, {560, 48}),
                            text("Your finds so far are kept.", 28, kInkColour)}),
         button("GoHomeConfirm", "Go home", {-150, -168}, {260, 64},
                json::array({call("backKey", "GoHomeConfirm")})),
         button("GoHomeCancel", "Keep playing", {150, -168}, {260, 64},
                json::array({call("backKey", "GoHomeCancel")}), kCloseColour)});
    json dialog =
        hidden(withId(object("GoHomeDialog", {stretch(), image("#00000090")}, {pressGuard(), card}),
                      "goHomeDialog"));
    return object(
        "BackKey",
        {stretch(), {{"type", "BackKey"}, {"id", "backKey"}, {"goHomeDialog", "#goHomeDialog"}}},
        json::array({dialog}));
}

}  // namespace

std::optional<json> panelObject(std::string_view name) {
    if (name == "SettingsPanel") return settingsPanel();
    if (name == "RateUsPanel") return ratingPanel();
    if (name == "FeedbackPanel") return feedbackPanel();
    if (name == "Toast") return toast();
    if (name == "LevelBackKey") return backKey(true);
    if (name == "HomeBackKey") return backKey(false);
    return std::nullopt;
}

// The views point at string literals, so they stay valid after the return. Each name listed must
// also be known to panelObject.
std::vector<std::string_view> builtinTemplateNames() {
    return {"RateUsPanel", "FeedbackPanel", "SettingsPanel"};
}

}  // namespace levelgen
