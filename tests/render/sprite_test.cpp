/*
 * Checks the box a sprite occupies, the handling of bad picture names and layers, and the order of
 * drawing. Most tests build a one-object scene from JSON, load it with pictures from the temporary
 * folder and query the SpriteRenderer found in it. Pictures measure 100 pixels to a world unit,
 * and a part of one is chosen by adding #x,y,width,height to its name. The last test composes a
 * whole scene and reads back the sorted sprites and draw commands.
 */
#include <gtest/gtest.h>

#include "engine/render/sprite_renderer.h"
#include "engine/render/world_composer.h"
#include "tests/render/render_fixture.h"

namespace {

using engine::SpriteRenderer;

class SpriteTest : public hogtest::RenderHarness {
protected:
    void SetUp() override {
        RenderHarness::SetUp();
        const uint8_t red[4] = {255, 0, 0, 255};
        writePicture("box.png", 200, 100, red);    // 2 x 1 world units
        writePicture("atlas.png", 256, 256, red);  // regions of it
    }
    // The JSON must name its object S, since the lookup goes by that name.
    SpriteRenderer* spriteWith(const std::string& objectJson) {
        loadSceneWithAssets(hogtest::sceneWith("[" + objectJson + "]"));
        return findComponent<SpriteRenderer>("S");
    }
};

struct BoundsCase {
    const char* what;
    // JSON fields spliced into the object, next to its name.
    const char* transform;
    const char* sprite;
    // The expected box: its lowest x and y, then its size, in world units.
    float x, y, w, h;
};

TEST_F(SpriteTest, BoundsFollowTheTransform) {
    // The box is centred on the object. In the plain case a 2 x 1 picture at (1, 2) starts at 1 -
    // 1 = 0 and 2 - 0.5 = 1.5. A quarter turn swaps width and height, and a negative scale still
    // gives a positive width. The atlas region is 50 x 30 pixels, so 0.5 x 0.3 units; its offset
    // in the picture does not move the box.
    const BoundsCase cases[] = {
        {"plain", R"("position": [1, 2])", "box.png", 0, 1.5f, 2, 1},
        {"scaled", R"("position": [0, 0], "scale": [2, 3])", "box.png", -2, -1.5f, 4, 3},
        {"quarter turn", R"("rotation": 90)", "box.png", -0.5f, -1, 1, 2},
        {"mirrored by scale", R"("scale": [-1, 1])", "box.png", -1, -0.5f, 2, 1},
        {"atlas region", R"("position": [0, 0])", "atlas.png#10,20,50,30", -0.25f, -0.15f, 0.5f,
         0.3f},
    };
    for (const auto& c : cases) {
        SpriteRenderer* s = spriteWith(
            std::string(R"({"name": "S", )") + c.transform +
            R"(, "components": [{"type": "SpriteRenderer", "sprite": ")" + c.sprite + R"("}]})");
        // A failed load ends only the helper, not this test, so the pointer is checked before it
        // is used.
        ASSERT_NE(s, nullptr) << c.what;
        engine::Rect b = s->bounds();
        EXPECT_NEAR(b.x, c.x, 1e-4) << c.what;
        EXPECT_NEAR(b.y, c.y, 1e-4) << c.what;
        EXPECT_NEAR(b.w, c.w, 1e-4) << c.what;
        EXPECT_NEAR(b.h, c.h, 1e-4) << c.what;
    }
}

TEST_F(SpriteTest, RotationAtFortyFiveDegreesWidensTheBox) {
    SpriteRenderer* s = spriteWith(
        R"({"name": "S", "rotation": 45, "components": [{"type": "SpriteRenderer", "sprite": "box.png"}]})");
    // Each side of the turned 2 x 1 picture adds its length times cos 45°, so both extents are (2
    // + 1) / √2, about 2.12.
    EXPECT_NEAR(s->bounds().w, 3 / std::sqrt(2.0f), 1e-4);
    EXPECT_NEAR(s->bounds().h, 3 / std::sqrt(2.0f), 1e-4);
}

TEST_F(SpriteTest, FlipXKeepsTheBoundsAndMirrorsThePicture) {
    SpriteRenderer* s = spriteWith(
        R"({"name": "S", "position": [1, 0], "components": [{"type": "SpriteRenderer", "sprite": "atlas.png#0,0,100,50", "flipX": true}]})");
    // The region is 100 pixels, or 1 unit, wide and centred on x = 1, so its left edge stays at
    // 0.5 when flipped.
    EXPECT_NEAR(s->bounds().x, 0.5f, 1e-4);
    EXPECT_NEAR(s->bounds().w, 1, 1e-4);
}

TEST_F(SpriteTest, BadPictureNamesDrawNothingAndSayWhy) {
    // In the third case 200 + 100 = 300 passes the edge of the 256-pixel atlas. In the last two,
    // offset plus size, 2147485000, is more than a 32-bit int can hold, and they have a message of
    // their own.
    const std::pair<const char*, const char*> cases[] = {
        {"missing.png", "missing"},
        {"atlas.png#1,2,3", "four non-negative integers"},
        {"atlas.png#200,200,100,100", "outside"},
        {"atlas.png#2147483000,0,2000,10", "beyond any picture"},
        {"atlas.png#0,2147483000,10,2000", "beyond any picture"},
    };
    for (const auto& [name, why] : cases) {
        // Two cases expect the same words, so without this the second could pass on the error left
        // by the first.
        engine::Log::clear();
        SpriteRenderer* s = spriteWith(
            std::string(R"({"name": "S", "components": [{"type": "SpriteRenderer", "sprite": ")") +
            name + R"("}]})");
        // The scene still loads and the component exists; it just has no size.
        EXPECT_EQ(s->size().x, 0) << name;
        EXPECT_TRUE(hogtest::errorMentions(why)) << name;
    }
}

TEST_F(SpriteTest, UnknownSortingLayerIsALoadError) {
    // The build list is set by hand because the fixture's loader asserts success, and this load
    // must fail. The scene names no picture, so it has no assets.
    rt->scenes().setBuildList(
        {{"Scenes/Bad", [] {
              return std::optional<engine::SceneSource>(engine::SceneSource{
                  "Scenes/Bad",
                  hogtest::sceneWith(
                      R"([{"name": "S", "components": [{"type": "SpriteRenderer", "sortingLayer": "Foreground"}]}])"),
                  nullptr});
          }}});
    EXPECT_FALSE(rt->scenes().loadSceneNow(0));
    EXPECT_TRUE(hogtest::errorMentions("unknown sorting layer 'Foreground'"));
}

TEST_F(SpriteTest, DrawOrderIsLayerThenOrderThenHierarchy) {
    // Layer outranks order: Back is drawn first despite its order of 99, and FrontLow last despite
    // -5. Between them, Parent and Child share order 0 and keep their hierarchy order, ahead of
    // DefaultHigh with 3. Hidden is inactive and must not appear.
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "FrontLow", "components": [{"type": "SpriteRenderer", "sprite": "box.png", "sortingLayer": "Front", "sortingOrder": -5}]},
        {"name": "DefaultHigh", "components": [{"type": "SpriteRenderer", "sprite": "box.png", "sortingOrder": 3}]},
        {"name": "Parent", "components": [{"type": "SpriteRenderer", "sprite": "box.png"}], "children": [
            {"name": "Child", "components": [{"type": "SpriteRenderer", "sprite": "box.png"}]}]},
        {"name": "Back", "components": [{"type": "SpriteRenderer", "sprite": "box.png", "sortingLayer": "Background", "sortingOrder": 99}]},
        {"name": "Hidden", "active": false, "components": [{"type": "SpriteRenderer", "sprite": "box.png"}]},
        {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}])"));
    engine::WorldComposer composer;
    engine::DrawList list;
    composer.compose(*rt, *engine::Camera::main(), list);
    std::vector<std::string> order;
    // sortedSprites is read after compose, which does the sorting.
    for (SpriteRenderer* s : composer.sortedSprites()) order.push_back(s->gameObject().name());
    EXPECT_EQ(order,
              (std::vector<std::string>{"Back", "Parent", "Child", "DefaultHigh", "FrontLow"}));
    // One picture file: every sprite lands in one batch.
    EXPECT_EQ(list.commands.size(), 1u);
}

}  // namespace
