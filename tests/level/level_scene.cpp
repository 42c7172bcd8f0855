/*
 * Builds the JSON of a small level from a list of groups and placed objects and loads it into the
 * test runtime. LevelScene::text joins the parts in a fixed order: camera, optional background and
 * cross, hidden objects, canvas, systems, extras. The parts point at each other through "#id"
 * strings made from list indices, so an id and its references have to change together. LevelTest
 * registers the pictures in SetUp, and loadLevel then hands them to the scene loader along with
 * the text.
 */
#include "tests/level/level_scene.h"

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "game/core/Keys.h"
#include "game/level/TrayLayout.h"

namespace hogtest {

using Json = nlohmann::json;

namespace {

// The same point goes into anchorMin and anchorMax, so the rectangle does not stretch with its
// parent and size is its full size.
Json rect(engine::Vec2 anchor, engine::Vec2 pivot, engine::Vec2 position, engine::Vec2 size) {
    return {{"type", "RectTransform"},
            {"anchorMin", {anchor.x, anchor.y}},
            {"anchorMax", {anchor.x, anchor.y}},
            {"pivot", {pivot.x, pivot.y}},
            {"anchoredPosition", {position.x, position.y}},
            {"sizeDelta", {size.x, size.y}}};
}

Json centred(engine::Vec2 position, engine::Vec2 size) {
    return rect({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
}

// The id comes from the index in groups_, not from the group's name. The tray, HUD, tap handler
// and hidden objects refer to cards through it.
std::string cardId(size_t index) {
    return "card" + std::to_string(index);
}

}  // namespace

// Adding a name again replaces the map entry, while a pointer handed out earlier keeps the old
// bitmap alive.
void MemoryAssets::addPicture(const std::string& name, int width, int height) {
    auto image = std::make_shared<engine::Bitmap>(width, height);
    for (size_t i = 0; i < image->rgba.size(); i += 4) {
        image->rgba[i] = 200;
        image->rgba[i + 3] = 255;
    }
    pictures_[name] = std::move(image);
}

// The map's std::less<> lets find() take the string_view without building a std::string.
std::shared_ptr<const engine::Bitmap> MemoryAssets::picture(std::string_view name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    // The log names the missing picture, and loadLevel prints the last log entry when a load
    // fails.
    engine::Log::error("test pictures: no picture '" + std::string(name) + "'");
    return nullptr;
}

// The scene text goes to the loader inside the SceneSource, so this source only has pictures to
// give.
std::optional<std::string> MemoryAssets::text(std::string_view) {
    return std::nullopt;
}

// The flag changes three builders together: camera() adds ZoomAndPan, systems() adds CrossPosition
// and GameManager, and text() adds the background and cross objects those components refer to. A
// second call replaces the earlier fields.
LevelScene& LevelScene::tapHandler(Json fields) {
    tapHandler_ = true;
    tapFields_ = std::move(fields);
    return *this;
}

Json LevelScene::camera() const {
    Json components = Json::array({{{"type", "Camera"}, {"orthographicSize", 5}}});
    if (tapHandler_) {
        Json zoom = {{"type", "ZoomAndPan"},
                     {"smoothness", 8},
                     {"zoomOutMin", 5},
                     {"zoomOutMax", 7.2},
                     {"backgroundSprite", "#background"}};
        // Same-named keys are replaced whole and new ones added, as with magnifyEffect in the
        // magnifier tests. Without the tap handler cameraFields_ has no effect.
        zoom.update(cameraFields_);
        components.push_back(zoom);
    }
    return {{"name", "Main Camera"},
            {"id", "cam"},
            {"tag", "MainCamera"},
            {"position", {0, 0, -10}},
            {"components", components}};
}

// The tray is laid out as in the levels: the tap handler's scroll targets assume this layout.
Json LevelScene::card(size_t index) const {
    namespace layout = game::tray;
    // Child ids add a suffix to this one: index 1 gives card1, card1Count, card1Tick, card1Name
    // and card1Fill, and Item's references below repeat them with a "#".
    const std::string id = cardId(index);
    const float x = layout::cardX(static_cast<int>(index));
    // LevelTest::card searches for the group's name plus " Card", so this name must keep that
    // form.
    return {{"name", groups_[index] + " Card"},
            {"id", id},
            {"components",
             {rect({0, 0.5f}, {0.5f, 0.5f}, {x, layout::kCardY},
                   {layout::kCardSize, layout::kCardSize}),
              {{"type", "Image"}},
              {{"type", "Item"},
               {"nameOfItem", groups_[index]},
               {"maxSize", 5},
               {"countText", "#" + id + "Count"},
               {"tick", "#" + id + "Tick"},
               {"nameDialog", "#" + id + "Name"},
               {"itemProgressBar", "#" + id + "Fill"},
               {"scrollRect", "#tray"}}}},
            {"children",
             {{{"name", "Fill"},
               {"id", id + "Fill"},
               {"components", {centred({0, -60}, {130, 12}), {{"type", "Image"}}}}},
              {{"name", "Count"},
               {"id", id + "Count"},
               {"components", {centred({0, -40}, {150, 30}), {{"type", "Text"}}}}},
              {{"name", "Tick"},
               {"id", id + "Tick"},
               {"active", false},
               {"components", {centred({0, 0}, {60, 60}), {{"type", "Image"}}}}},
              {{"name", "Name"},
               {"id", id + "Name"},
               {"active", false},
               {"components", {centred({0, 100}, {150, 40}), {{"type", "Image"}}}}}}}};
}

Json LevelScene::tray() const {
    Json cards = Json::array();
    for (size_t i = 0; i < groups_.size(); ++i) cards.push_back(card(i));
    namespace layout = game::tray;
    // The content widens with the number of groups, while the viewport keeps its fixed size.
    const float contentWidth = layout::contentWidth(static_cast<int>(groups_.size()));
    // With the pivot on the right edge and x at kWidth, the tray spans 0 to kWidth from the left
    // anchor. The id "tray" sits on the ScrollRect component, whereas the other ids in this scene
    // sit on objects.
    return {{"name", "Tray"},
            {"components",
             {rect({0, 0}, {1, 0}, {layout::kWidth, 0}, {layout::kWidth, layout::kHeight}),
              {{"type", "ScrollRect"},
               {"id", "tray"},
               {"content", "#content"},
               {"viewport", "#viewport"},
               {"vertical", false}}}},
            {"children",
             {{{"name", "Viewport"},
               {"id", "viewport"},
               {"components",
                {rect({1, 0}, {0.5f, 0.5f}, {layout::kViewportX, layout::kViewportY},
                      {layout::kViewportWidth, layout::kViewportHeight}),
                 {{"type", "Image"}}}},
               {"children",
                {{{"name", "Content"},
                  {"id", "content"},
                  {"components",
                   {rect({0, 0.5f}, {0, 0.5f}, {0, layout::kContentY},
                         {contentWidth, layout::kContentHeight})}},
                  {"children", cards}}}}}}}};
}

// Inactive because it is the template that each hidden object names as pickDialogTemplate.
// Vertically the box spans -110 to 110, the picture -48 to 108 and the text -110 to -50, so
// picture and text do not overlap.
Json LevelScene::bubble() const {
    return {
        {"name", "Bubble"},
        {"id", "bubble"},
        {"active", false},
        {"components",
         {centred({0, 0}, {260, 220}),
          {{"type", "PickedDialog"},
           {"scoreText", "#bubbleText"},
           {"baseImage", "#bubbleImage"},
           {"dialogBox", "#bubbleBox"}}}},
        {"children",
         {{{"name", "Box"},
           {"id", "bubbleBox"},
           {"components", {centred({0, 0}, {260, 220}), {{"type", "Image"}}}}},
          {{"name", "Picture"},
           {"id", "bubbleImage"},
           {"components", {centred({0, 30}, {177, 156}), {{"type", "Image"}}}}},
          {{"name", "Text"},
           {"id", "bubbleText"},
           {"components", {centred({0, -80}, {240, 60}), {{"type", "Text"}, {"fontSize", 24}}}}}}}};
}

// The progress maximum counts objects and items counts groups: three objects in two groups give 3
// and two card references.
Json LevelScene::canvas() const {
    Json items = Json::array();
    for (size_t i = 0; i < groups_.size(); ++i) items.push_back("#" + cardId(i));
    return {
        {"name", "Canvas"},
        {"components", {{{"type", "Canvas"}}}},
        {"children",
         {{{"name", "HUD"},
           {"components",
            {{{"type", "UIManager"}, {"maxCountProgressBar", objects_.size()}, {"items", items}}}}},
          tray(),
          bubble()}}};
}

// The list follows objects_, so "#obj2" is the third entry. Tests pass the same index to found(),
// which makes this order part of their contract. Objects added through with() are not listed.
Json LevelScene::systems() const {
    Json hidden = Json::array();
    for (size_t i = 0; i < objects_.size(); ++i) hidden.push_back("#obj" + std::to_string(i));
    Json components = Json::array({{{"type", "SaveSystem"}, {"hiddenObjects", hidden}}});
    if (tapHandler_) {
        Json slots = Json::array();
        for (size_t i = 0; i < groups_.size(); ++i) slots.push_back("#" + cardId(i));
        // The layer fields here are bit masks (1 << 8 is 256), whereas an object's own "layer" is
        // the plain number 8.
        Json tap = {{"type", "CrossPosition"},
                    {"cross", "#cross"},
                    {"crossParent", "#crossParent"},
                    {"cam", "#cam"},
                    {"whatIsObject", 1 << kObjectLayer},
                    {"ignoredLayers", 1 << kIgnoredLayer},
                    {"scrollRect", "#tray"},
                    {"collectionAreaItems", slots},
                    {"bounceCurve1", {{"keys", {{0, 0, 0, 1}, {1, 1, 1, 0}}}}}};
        // Applied after the defaults so that the test's fields win. tapFields_ is JSON null until
        // tapHandler() sets it, and update() throws on null, so this belongs inside the
        // tapHandler_ branch.
        tap.update(tapFields_);
        components.push_back(tap);
        components.push_back({{"type", "GameManager"}});
    }
    return {{"name", "Level Systems"}, {"components", components}};
}

Json LevelScene::hiddenObject(size_t index) const {
    const PlacedObject& o = objects_[index];
    // Takes the first matching group: with groups A and B, an object of B refers to "#card1". The
    // object's group must be in groups_, since otherwise the search stops at groups_.size(), an
    // index without a card.
    size_t group = 0;
    while (group < groups_.size() && groups_[group] != o.group) ++group;
    return {{"name", o.group},
            {"id", "obj" + std::to_string(index)},
            {"layer", kObjectLayer},
            {"position", {o.position.x, o.position.y}},
            {"components",
             {{{"type", "SpriteRenderer"}, {"sprite", "object.png"}},
              {{"type", "CircleCollider2D"}, {"radius", kObjectRadius}},
              {{"type", "HiddenObjects"},
               {"item", "#" + cardId(group)},
               {"pickDialogTemplate", "#bubble"}}}}};
}

std::string LevelScene::text(const std::string& sceneName) const {
    Json objects = Json::array({camera()});
    if (tapHandler_) {
        objects.push_back({{"name", "Background"},
                           {"id", "background"},
                           {"scale", {10, 10}},
                           {"components",
                            {{{"type", "SpriteRenderer"},
                              {"sprite", "background.png"},
                              {"sortingLayer", "Background"}}}}});
        objects.push_back(
            {{"name", "CrossParent"},
             {"id", "crossParent"},
             {"children", {{{"name", "Cross"}, {"id", "cross"}, {"active", false}}}}});
    }
    // The parent has no position of its own, so each PlacedObject position is also the world
    // position.
    Json hidden = Json::array();
    for (size_t i = 0; i < objects_.size(); ++i) hidden.push_back(hiddenObject(i));
    objects.push_back({{"name", "Hidden Objects"}, {"children", hidden}});
    objects.push_back(canvas());
    objects.push_back(systems());
    for (const auto& o : extraObjects_) objects.push_back(o);
    return Json{{"name", sceneName}, {"objects", objects}}.dump();
}

void LevelTest::SetUp() {
    GameSceneHarness::SetUp();
    engine::Prefs::open(tempDir());
    // At 100 pixels per unit, 40 pixels make 0.4 units, twice kObjectRadius, and the 320 x 180
    // background scaled by 10 makes 32 x 18.
    assets->addPicture("object.png", 40, 40);
    assets->addPicture("background.png", 320, 180);
}

void LevelTest::loadLevel(const LevelScene& scene, const std::string& sceneName) {
    const std::string text = scene.text(sceneName);
    std::shared_ptr<engine::AssetSource> source = assets;
    // The lambda captures copies of the text and the shared pointer, so it stays valid after this
    // call and after the LevelScene is gone.
    rt->scenes().setBuildList({{"Scenes/" + sceneName, [text, source] {
                                    return std::optional<engine::SceneSource>(
                                        engine::SceneSource{"level scene", text, source});
                                }}});
    // The build list has one entry, hence index 0. A failed ASSERT returns from this function
    // only, and the calling test carries on.
    ASSERT_TRUE(rt->scenes().loadSceneNow(0))
        << (engine::Log::entries().empty() ? std::string("no log")
                                           : engine::Log::entries().back().message);
}

// The placeholder turns a missing card or count text into a readable mismatch instead of a null
// access.
std::string LevelTest::cardText(const std::string& group) const {
    auto* item = card(group);
    return item && item->countText ? item->countText->text : "<no card>";
}

size_t LevelTest::objectsLeft() const {
    return rt->findObjectsOfType<game::HiddenObjects>().size();
}

// A key that was never stored reads as 0, so it counts as not found. The index is the object's
// place in objects_, or its indexNo where the scene sets one.
bool LevelTest::found(const std::string& group, const std::string& index,
                      const std::string& scene) const {
    return engine::Prefs::getInt(game::keys::foundState(scene, group, index), 0) == 1;
}

}  // namespace hogtest
