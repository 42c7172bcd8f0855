#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "engine/core/screen.h"
#include "engine/render/frontend.h"
#include "engine/render/sprite_renderer.h"
#include "tests/render/render_fixture.h"

namespace {

class ScreenshotTest : public hogtest::RenderHarness {
protected:
    void TearDown() override {
        engine::Frontend::close();
        RenderHarness::TearDown();
    }
    engine::Bitmap shoot() {
        auto path = (tempDir() / "shot.png").string();
        EXPECT_TRUE(engine::saveScreenshot(path));
        std::ifstream in(path, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        auto image = engine::decodePng(bytes);
        EXPECT_TRUE(image.has_value());
        return image.value_or(engine::Bitmap{});
    }
    // A 160x90 view, and a 40x40 picture of one colour for its scene.
    void openViewWithPicture(const std::string& name, const uint8_t (&rgba)[4]) {
        ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
        writePicture(name, 40, 40, rgba);
    }
    static bool near(const uint8_t* px, int r, int g, int b) {
        return std::abs(px[0] - r) < 8 && std::abs(px[1] - g) < 8 && std::abs(px[2] - b) < 8;
    }
};

// A 160x90 view of a camera of size 1 (100 px per world unit on screen, 2 units tall), a blue
// background, a red 0.4 x 0.4 sprite at (0.5, 0.5), a green UI panel in the lower-left corner.
TEST_F(ScreenshotTest, HeadlessShotShowsSpritesAndUiWhereThePlayerSeesThem) {
    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    EXPECT_EQ(engine::Screen::width(), 160);
    const uint8_t red[4] = {255, 0, 0, 255};
    writePicture("red.png", 40, 40, red);
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45, "backgroundColor": "#0000ff"}]},
        {"name": "Red", "position": [0.5, 0.2], "components": [{"type": "SpriteRenderer", "sprite": "red.png"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [160, 90]}],
         "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "sizeDelta": [20, 10]},
            {"type": "Image", "color": "#00ff00"}]}]}])"));
    engine::Bitmap shot = shoot();
    ASSERT_EQ(shot.width, 160);
    ASSERT_EQ(shot.height, 90);
    // Camera size 0.45: 100 px per unit. The sprite spans x 0.3..0.7, y 0..0.4 in world units,
    // so screen x 110..150, rows (top-left) 5..45.
    EXPECT_TRUE(near(shot.pixel(130, 25), 255, 0, 0));
    EXPECT_TRUE(near(shot.pixel(105, 25), 0, 0, 255)) << "left of the sprite is background";
    EXPECT_TRUE(near(shot.pixel(130, 50), 0, 0, 255)) << "below the sprite is background";
    EXPECT_TRUE(near(shot.pixel(5, 85), 0, 255, 0)) << "the panel sits at the bottom-left";
    EXPECT_TRUE(near(shot.pixel(25, 85), 0, 0, 255));
}

// A source that hands out one decoded picture, as each ArchiveAssets of one archive does.
class OnePicture : public engine::AssetSource {
public:
    explicit OnePicture(std::shared_ptr<const engine::Bitmap> image) : image_(std::move(image)) {}
    std::shared_ptr<const engine::Bitmap> picture(std::string_view) override { return image_; }
    std::optional<std::string> text(std::string_view) override { return std::nullopt; }
    std::string label() const override { return "one picture"; }

private:
    std::shared_ptr<const engine::Bitmap> image_;
};

// Every template made from an archive has a source of its own; the picture they share is
// uploaded once however many copies are on the scene.
TEST_F(ScreenshotTest, SourcesSharingAPictureShareItsTexture) {
    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    auto image = std::make_shared<engine::Bitmap>(8, 8);
    const char* sprite = R"({"name": "Copy", "components": [
        {"type": "SpriteRenderer", "sprite": "atlas.png#0,0,4,4"}]})";
    loadScene(hogtest::sceneWith(R"([{"name": "Main Camera", "tag": "MainCamera",
        "position": [0, 0, -10], "components": [{"type": "Camera"}]}])"));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(rt->scenes().instantiate(
            engine::SceneSource{"copy", std::string(R"({"object": )") + sprite + "}",
                                std::make_shared<OnePicture>(image)}));
    rt->frame(1.0f / 60);
    engine::Frontend::drawFrame();
    EXPECT_EQ(engine::Frontend::cachedTextureCount(), 1u);
}

struct CanvasModeCase {
    const char* what;
    // JSON fields spliced into the Canvas component; they must fit after a comma and need no
    // trailing one.
    const char* canvasFields;
    const char* spriteLayer;
    // Which of the two shows where the sprite and the panel overlap.
    bool spriteOnTop;
};

// A yellow sprite over the lower-left corner, where a green panel of a canvas lies: a camera
// canvas sorts among the sprites by its layer, an overlay canvas covers every sprite.
TEST_F(ScreenshotTest, CameraCanvasSortsAmongSpritesAndOverlayCoversThem) {
    openViewWithPicture("yellow.png", {255, 255, 0, 255});
    const CanvasModeCase cases[] = {
        {"camera canvas above a lower layer", R"("renderMode": "camera", "sortingLayer": "UI")",
         "Front", false},
        {"cursor layer above a camera canvas", R"("renderMode": "camera", "sortingLayer": "UI")",
         "Cursor Layer", true},
        {"same layer: the higher order wins",
         R"("renderMode": "camera", "sortingLayer": "UI", "sortingOrder": 11)", "UI", false},
        {"overlay above every layer", R"("renderMode": "overlay")", "Cursor Layer", false},
    };
    for (const auto& c : cases) {
        loadSceneWithAssets(hogtest::sceneWith(std::string(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45, "backgroundColor": "#0000ff"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [160, 90], )") +
                                               c.canvasFields + R"(}],
         "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "sizeDelta": [20, 10]},
            {"type": "Image", "color": "#00ff00"}]}]},
        {"name": "Flying", "position": [-0.6, -0.35], "components": [
            {"type": "SpriteRenderer", "sprite": "yellow.png", "sortingOrder": 10,
             "sortingLayer": ")" + c.spriteLayer +
                                               R"("}]}])"));
        engine::Bitmap shot = shoot();
        // The sprite covers screen x 0..40 and rows 60..90; the panel x 0..20, rows 80..90.
        EXPECT_TRUE(near(shot.pixel(30, 70), 255, 255, 0)) << c.what << ": the sprite shows";
        if (c.spriteOnTop)
            EXPECT_TRUE(near(shot.pixel(5, 85), 255, 255, 0)) << c.what;
        else
            EXPECT_TRUE(near(shot.pixel(5, 85), 0, 255, 0)) << c.what;
    }
}

// A 30x30 picture with a red 10 px frame round a blue middle, sliced by its 10 px border over a
// 200x100 panel at (40, 40) that it overhangs by 10: the frame stays 10 px wide on every side
// (stretched, it would be 73 px wide) and reaches 10 px past the panel.
TEST_F(ScreenshotTest, ASlicedPictureKeepsItsBorderAtItsOwnSizeAndOverhangs) {
    ASSERT_TRUE(engine::Frontend::openHeadless(320, 180));
    engine::Bitmap framed(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool edge = x < 10 || x >= 20 || y < 10 || y >= 20;
            uint8_t* px = framed.pixel(x, y);
            px[0] = edge ? 255 : 0;
            px[1] = 0;
            px[2] = edge ? 0 : 255;
            px[3] = 255;
        }
    std::filesystem::create_directories(tempDir() / "pictures");
    ASSERT_TRUE(engine::writePngFile(framed, (tempDir() / "pictures" / "framed.png").string()));
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [320, 180]}],
         "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [40, 40], "sizeDelta": [200, 100]},
            {"type": "Image", "sprite": "framed.png", "sliceBorder": 10, "overhang": 10}]}]}])"));
    engine::Bitmap shot = shoot();
    // Drawn over x 30..250 and rows 30..150 (top-left origin).
    struct Probe {
        int x, y;
        bool red;
    };
    for (const Probe p : {Probe{35, 90, true},
                          {45, 90, false},
                          {245, 90, true},
                          {235, 90, false},
                          {140, 35, true},
                          {140, 45, false},
                          {140, 145, true},
                          {140, 135, false}})
        EXPECT_TRUE(p.red ? near(shot.pixel(p.x, p.y), 255, 0, 0)
                          : near(shot.pixel(p.x, p.y), 0, 0, 255))
            << p.x << "," << p.y;
    EXPECT_TRUE(near(shot.pixel(25, 90), 0, 0, 0)) << "nothing beyond the overhang";
}

// An archive's overhang is untrusted: a negative one draws none, a huge one reaches no
// further than the screen, and the frame is drawn either way.
TEST_F(ScreenshotTest, ASlicedPicturesOverhangFromAFileIsKeptInBounds) {
    ASSERT_TRUE(engine::Frontend::openHeadless(320, 180));
    const uint8_t red[4] = {255, 0, 0, 255};
    writePicture("red.png", 30, 30, red);
    for (const char* overhang : {"-50", "1e30"}) {
        loadSceneWithAssets(hogtest::sceneWith(std::string(R"([
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [320, 180]}],
         "children": [{"name": "Panel", "components": [
            {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
             "anchoredPosition": [40, 40], "sizeDelta": [200, 100]},
            {"type": "Image", "sprite": "red.png", "sliceBorder": 10, "overhang": )") +
                                               overhang + "}]}]}]"));
        engine::Bitmap shot = shoot();
        EXPECT_TRUE(near(shot.pixel(140, 90), 255, 0, 0)) << overhang;
        if (std::string(overhang) == "-50") {
            EXPECT_TRUE(near(shot.pixel(45, 90), 255, 0, 0)) << "the panel keeps its rectangle";
            EXPECT_TRUE(near(shot.pixel(35, 90), 0, 0, 0)) << "and reaches no further";
        }
    }
}

// The benchmarks' floor holds one SDL call per drawn command (the camera's sprite, the panel,
// the label) and draws only on the front end whose textures it holds: after a reopen, its
// textures are gone and replaying it draws nothing.
TEST_F(ScreenshotTest, AFloorFrameReplaysItsCallsOnlyOnTheFrontEndItWasMadeOn) {
    openViewWithPicture("red.png", {255, 0, 0, 255});
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45}]},
        {"name": "Red", "components": [{"type": "SpriteRenderer", "sprite": "red.png"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [160, 90]}],
         "children": [{"name": "Panel", "components": [{"type": "RectTransform"},
            {"type": "Image", "color": "#00ff00"}]},
           {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [100, 30]},
            {"type": "Text", "text": "Level 1"}]}]}])"));
    engine::Frontend::drawFrame();
    engine::Frontend::FloorFrame floor = engine::Frontend::prepareFloorFrame();
    EXPECT_EQ(floor.callCount(), 3u);
    EXPECT_TRUE(floor.replay());

    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    EXPECT_FALSE(floor.replay());
}

// A dim of black rectangles at one alpha (the tutorial spotlight's bands) darkens each pixel
// under it once, by that alpha: two rectangles meeting at a fractional edge leave no undimmed
// or doubly dimmed column between them, and nothing beyond them is touched.
TEST_F(ScreenshotTest, ADimOfBlackRectanglesDarkensEachPixelUnderItOnce) {
    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45, "backgroundColor": "#c86428"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [160, 90]}],
         "children": [
           {"name": "Left", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10.6, 0],
             "sizeDelta": [20.6, 90]}, {"type": "Image", "color": [0, 0, 0, 0.55]}]},
           {"name": "Right", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
             "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [31.2, 0],
             "sizeDelta": [40.4, 90]}, {"type": "Image", "color": [0, 0, 0, 0.55]}]}]}])"));
    engine::Bitmap shot = shoot();
    // 0.45 of (200, 100, 40) is left under the dim.
    const auto dimmed = [&](int x) { return near(shot.pixel(x, 45), 90, 45, 18); };
    const auto clear = [&](int x) { return near(shot.pixel(x, 45), 200, 100, 40); };
    EXPECT_TRUE(clear(5));
    for (int x = 12; x <= 70; ++x) EXPECT_TRUE(dimmed(x)) << "column " << x;
    EXPECT_TRUE(clear(74));
}

// Opaque pictures are drawn without blending: the shortcut must not reach a faded one or a
// picture with see-through pixels. Over a blue clear colour: an opaque red picture at full and
// at half alpha, and a red picture whose right half is see-through.
TEST_F(ScreenshotTest, OnlyAnOpaquePictureAtFullAlphaCoversWhatIsUnderIt) {
    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    const uint8_t red[4] = {255, 0, 0, 255};
    writePicture("red.png", 20, 20, red);
    engine::Bitmap half(20, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            uint8_t* px = half.pixel(x, y);
            px[0] = 255;
            px[3] = x < 10 ? 255 : 0;
        }
    ASSERT_TRUE(engine::writePngFile(half, (tempDir() / "pictures" / "half.png").string()));
    const auto image = [](int x, const char* sprite, float alpha) {
        return R"({"name": "I", "components": [{"type": "RectTransform", "anchorMin": [0, 0],
            "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [)" +
               std::to_string(x) + R"(, 20], "sizeDelta": [40, 40]},
            {"type": "Image", "sprite": ")" +
               sprite + R"(", "color": [1, 1, 1, )" + std::to_string(alpha) + "]}]}";
    };
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45, "backgroundColor": "#0000ff"}]},
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [160, 90]}],
         "children": [)" + image(0, "red.png", 1) +
                                           "," + image(50, "red.png", 0.5f) + "," +
                                           image(100, "half.png", 1) + "]}]"));
    engine::Bitmap shot = shoot();
    struct Probe {
        int x;
        int r, g, b;
    };
    for (const Probe p :
         {Probe{20, 255, 0, 0}, {70, 128, 0, 127}, {110, 255, 0, 0}, {130, 0, 0, 255}})
        EXPECT_TRUE(near(shot.pixel(p.x, 50), p.r, p.g, p.b)) << "column " << p.x;
}

// The software renderer keeps a picture of a quad drawn alike two frames running and draws it
// from that, looking as drawn directly; a quad that moved or changed colour since is drawn as it
// is now, not from the picture it had. A white square turned 30 degrees, 40 px wide, at the
// centre of a blue view.
TEST_F(ScreenshotTest, AQuadDrawnFromItsKeptPictureLooksAsItIsNow) {
    openViewWithPicture("white.png", {255, 255, 255, 255});
    loadSceneWithAssets(hogtest::sceneWith(R"([
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 0.45, "backgroundColor": "#0000ff"}]},
        {"name": "Square", "rotation": 30,
         "components": [{"type": "SpriteRenderer", "sprite": "white.png"}]}])"));
    const engine::Bitmap direct = shoot();
    EXPECT_EQ(engine::Frontend::keptQuadPictureCount(), 0u) << "drawn once so far";
    const engine::Bitmap kept = shoot();
    EXPECT_EQ(engine::Frontend::keptQuadPictureCount(), 1u);
    int differing = 0;
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            for (int k = 0; k < 3; ++k)
                if (std::abs(direct.pixel(x, y)[k] - kept.pixel(x, y)[k]) > 3) ++differing;
    EXPECT_EQ(differing, 0);

    struct Change {
        const char* what;
        std::function<void(engine::GameObject&)> apply;
        int x, r, g, b;  // a pixel of row 45 as it must be now
    };
    const std::vector<Change> changes = {
        {"moved right by 20.37 px",
         [](engine::GameObject& o) {
             o.setPosition(engine::Vec2{0.2037f, 0});
         },
         60, 0, 0, 255},
        {"moved right by 20.37 px", [](engine::GameObject&) {}, 100, 255, 255, 255},
        {"turned green",
         [](engine::GameObject& o) {
             o.getComponent<engine::SpriteRenderer>()->color = {0, 1, 0, 1};
         },
         100, 0, 255, 0}};
    for (const Change& c : changes) {
        c.apply(*find("Square"));
        for (int frame = 0; frame < 3; ++frame)  // drawn directly, then from its new picture
            EXPECT_TRUE(near(shoot().pixel(c.x, 45), c.r, c.g, c.b))
                << c.what << ", frame " << frame;
    }
}

TEST_F(ScreenshotTest, NoFrontEndMeansNoShotAndAnError) {
    // No surface was opened in this test, so the call must return false and log the reason.
    EXPECT_FALSE(engine::saveScreenshot((tempDir() / "none.png").string()));
    EXPECT_TRUE(hogtest::errorMentions("no window or offscreen surface"));
}

}  // namespace
