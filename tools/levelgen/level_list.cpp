/*
 * Builds the JSON for the home menu's scrolling level list. levelListScroll() makes one card per
 * level, sets the cards on a five-column grid inside a content object, and wraps that in a
 * viewport which also carries the scroll and level manager components. Small helpers build the
 * parts of a card. The parts are tied together by ids made of a prefix and the level number: the
 * card's selector and the manager refer to them as "#" plus the id, and the buttons call
 * "#levelManager". A prefix changed where an id is set must change where it is referred to as
 * well.
 */
#include "tools/levelgen/level_list.h"

#include <string>

#include "tools/levelgen/level_thumbnail.h"
#include "tools/levelgen/ui_json.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

using namespace ui;

constexpr int kColumns = 5;
// Five cards fill the 1280 units that the cue below also spans: 32 + 5 * 224 + 4 * 24 + 32 = 1280.
// Widening a card or gap alone pushes the row off centre.
constexpr float kCardWidth = 224, kCardHeight = 236, kGap = 24, kRowGap = 18, kMargin = 32;
const json kTopLeft = {0, 1};

// "fill" and level 3 give "fill3". The level number keeps the ids of different cards apart.
std::string id(const char* part, int level) {
    return part + std::to_string(level);
}

// The picture takes the card from 8 to 125 below its top, since 8 + 117 = 125. The title starts at
// 125 and the offline note ends there, so a new height means moving both.
json thumbnailFrame(int n) {
    return object("Thumbnail",
                  {rect({0.5, 1}, {0.5, 1}, {0, -8}, {208, 117}), picture(thumbnailPicture(n))});
}

// The id goes on the fill's image component, not on the "Fill" object, because the selector's
// progressBarImage refers to the image. The bar starts empty with a fill amount of 0.
json progressBar(int n) {
    json fillImage = panel("#5fd35f");
    fillImage["id"] = id("fill", n);
    fillImage["fillAmount"] = 0;
    fillImage["fillMethod"] = "horizontal";
    return object("ProgressBar",
                  {rect({0.5, 1}, {0.5, 1}, {0, -158}, {184, 16}), roundedPanel("#0d2333")},
                  {object("Fill", {fill(2), fillImage})});
}

json badge(const std::string& name, const std::string& objectId, json placement,
           const std::string& colour, const std::string& caption) {
    json out = object(name, {std::move(placement), roundedPanel(colour)},
                      {object("Caption", {fill(), label(caption, 17)})});
    out["id"] = objectId;
    return out;
}

// The play button is wider than the replay button: a started level's reads "CONTINUE 12/60".
json levelButton(const char* name, int n, float width, const std::string& colour,
                 const std::string& caption, const char* method) {
    json out = captionButton(name, rect({0.5, 0}, {0.5, 0}, {0, 10}, {width, 44}), colour, caption,
                             22, button("#levelManager", method, n));
    // The name serves as both the object's name and the id's prefix, giving "PlayButton3".
    // selector() spells the same names, so renaming a button here alone breaks its reference.
    out["id"] = id(name, n);
    return out;
}

json lockPicture() {
    json out = picture(kPadlockPicture);
    out["color"] = "#c9d3dc";
    return out;
}

// Unlike the badges, the offline note and the download overlay, the cover is not made inactive
// here, so a card is described as locked from the start.
json lockCover(int n) {
    json out =
        object("LevelLocked",
               // Opaque, the tile's shape: its picture and bar lie under it.
               {fill(), roundedPanel("#0a1622", true), button("#levelManager", "LockedLevel", n)},
               {object("Padlock", {rect({0.5, 0.5}, {0.5, 0.5}, {0, 32}, {48, 64}), lockPicture()}),
                object("Caption", {rect({0.5, 0.5}, {0.5, 0.5}, {0, -30}, {200, 34}),
                                   label("LOCKED", 26, "#e8eef3")}),
                object("Level", {rect({0.5, 0.5}, {0.5, 0.5}, {0, -66}, {200, 30}),
                                 titleLabel("Level " + std::to_string(n), 21, "#8fa6b8")})});
    out["id"] = id("locked", n);
    return out;
}

// Starts inactive. The whole card's area is one button while it shows, and a tap on it calls
// RetryDownload with the level's number.
json downloadOverlay(int n) {
    json out =
        object("DownloadOverlay",
               {fill(), roundedPanel("#123a5a", true), button("#levelManager", "RetryDownload", n)},
               {object("Label", {fill(10), label("Downloading...", 18)})});
    out["id"] = id("overlay", n);
    out["active"] = false;
    return out;
}

// Gives the card's LevelSelector its references to the parts built by the other helpers. Each
// prefix must match the one used where that part gets its id.
json selector(int n) {
    return {{"type", "LevelSelector"},
            {"LevelNo", n},
            {"progressBarImage", "#" + id("fill", n)},
            {"LevelComplete", "#" + id("complete", n)},
            {"LevelLocked", "#" + id("locked", n)},
            {"LevelActive", "#" + id("current", n)},
            {"PlayButton", "#" + id("PlayButton", n)},
            {"ReplayButton", "#" + id("ReplayButton", n)},
            {"downloadOverlay", "#" + id("overlay", n)},
            {"offlineNote", "#" + id("offline", n)},
            {"title", "#" + id("title", n)}};
}

// Over the picture's lower edge: offline, a level whose archive is not here cannot open.
json offlineNote(int n) {
    // Lies from 97 to 125 below the card's top, so its lower edge meets the picture's.
    json out =
        object("OfflineNote", {rect({0.5, 1}, {0.5, 1}, {0, -97}, {208, 28}), panel("#3b4450ee")},
               {object("Caption", {fill(), label("Offline: not downloaded", 16)})});
    out["id"] = id("offline", n);
    out["active"] = false;
    return out;
}

json entry(int n) {
    const int column = (n - 1) % kColumns, row = (n - 1) / kColumns;
    // Cards run left to right, then down, and y is negative because positions are measured from
    // the top left corner. Level 7 has column 1 and row 1, so x = 32 + 248 = 280 and y = -(12 +
    // 254) = -266.
    const json at = {kMargin + column * (kCardWidth + kGap), -(12 + row * (kCardHeight + kRowGap))};
    json complete = badge("LevelComplete", id("complete", n),
                          rect({1, 1}, {1, 1}, {-14, -91}, {120, 28}), "#2e9e4f", "COMPLETED");
    complete["active"] = false;
    json current = badge("LevelActive", id("current", n), rect({0, 1}, {0, 1}, {14, -14}, {96, 28}),
                         "#f0a92e", "CURRENT");
    current["active"] = false;
    json title = object("Title", {rect({0.5, 1}, {0.5, 1}, {0, -125}, {200, 32}),
                                  titleLabel("Level " + std::to_string(n), 22, "#22384a")});
    title["id"] = id("title", n);
    // Replay has the same bottom-centre place as the play button, so it starts inactive to keep
    // the two from overlapping.
    json replay = levelButton("ReplayButton", n, 156, "#e07b2c", "REPLAY", "RelpayLevel");
    replay["active"] = false;
    // The order of the children is the drawing order, later ones on top. The lock cover must
    // follow the parts it hides, and the download overlay comes last so that it covers the lock
    // too.
    return object("Level" + std::to_string(n),
                  {rect(kTopLeft, kTopLeft, at, {kCardWidth, kCardHeight}), roundedPanel("#f4efe4"),
                   selector(n)},
                  {thumbnailFrame(n), std::move(title), progressBar(n),
                   levelButton("PlayButton", n, 200, "#2e9e4f", "PLAY", "LoadLevel"),
                   std::move(replay), offlineNote(n), std::move(complete), std::move(current),
                   lockCover(n), downloadOverlay(n)});
}

// At the viewport's foot, over the list: a fade into the background and a line saying the
// list goes on, shown while rows lie below.
json moreLevelsCue() {
    // The 20-unit fade hangs from the top and the 36-unit band stands on the bottom, which
    // together fill the height of 56. The caller sets the id.
    json cue =
        object("MoreLevelsCue", {rect({0.5, 0}, {0.5, 0}, {0, 0}, {1280, 56})},
               {object("Fade", {rect({0.5, 1}, {0.5, 1}, {0, 0}, {1280, 20}), panel("#244c6b80")}),
                object("Band", {rect({0.5, 0}, {0.5, 0}, {0, 0}, {1280, 36}), panel("#244c6b")}),
                object("Caption", {rect({0.5, 0}, {0.5, 0}, {0, 0}, {1280, 36}),
                                   label("More levels below \xE2\x96\xBC", 20, "#ffe8b0")})});
    cue["active"] = false;
    return cue;
}

}  // namespace

json levelListScroll() {
    json entries = json::array(), overlays = json::array();
    for (int n = 1; n <= kListedLevels; ++n) {
        entries.push_back(entry(n));
        // Pushed in step with the cards, so the overlay of level n is at index n - 1.
        overlays.push_back("#" + id("overlay", n));
    }
    // Rounds up so that a part-filled row counts: 10 levels give 14 / 5 = 2 rows, and 11 would
    // give 15 / 5 = 3.
    const int rows = (kListedLevels + kColumns - 1) / kColumns;
    // Two rows need 12 + 2 * 254 = 520. The 12 matches the top offset in entry(), and each row
    // includes the gap below it.
    const float contentHeight = 12 + rows * (kCardHeight + kRowGap);
    // The anchors stretch the content across the viewport's width and hang it from the top, so its
    // height has to be given explicitly for the scroll range to be right.
    json content = object("Content",
                          {{{"type", "RectTransform"},
                            {"id", "listContent"},
                            {"anchorMin", {0, 1}},
                            {"anchorMax", {1, 1}},
                            {"pivot", {0.5, 1}},
                            {"anchoredPosition", {0, 0}},
                            {"sizeDelta", {0, contentHeight}}}},
                          std::move(entries));
    json cue = moreLevelsCue();
    cue["id"] = "moreLevelsCue";
    // The viewport is 200 shorter than its parent and raised by 8, which leaves 92 free above it
    // and 108 below. The cue is a sibling of the content rather than its child, so it stays in
    // place while the list scrolls.
    json scroll = object(
        "Scroll",
        {{{"type", "RectTransform"},
          {"id", "listViewport"},
          {"anchorMin", {0, 0}},
          {"anchorMax", {1, 1}},
          {"pivot", {0.5, 0.5}},
          {"anchoredPosition", {0, 8}},
          {"sizeDelta", {0, -200}}},
         panel("#00000000", true),
         {{"type", "ScrollRect"},
          {"id", "listScroll"},
          {"content", "#listContent"},
          {"viewport", "#listViewport"},
          {"horizontal", false},
          {"vertical", true}},
         {{"type", "LevelManager"}, {"id", "levelManager"}, {"lvlMgrDownloadOverlay", overlays}},
         // The bottom bar rises over the banner; the list's lowest band gives way to it.
         {{"type", "BannerClearance"}, {"bottomEdgeOnly", true}},
         {{"type", "ScrollMoreCue"}, {"scroll", "#listScroll"}, {"cue", "#moreLevelsCue"}}},
        json::array({std::move(content), std::move(cue)}));
    // The object's own id, separate from "listViewport", which belongs to its RectTransform and is
    // what the ScrollRect refers to.
    scroll["id"] = "scroll";
    return scroll;
}

}  // namespace levelgen
