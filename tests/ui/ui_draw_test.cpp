/*
 * Loads one small scene with an image and a two-line label, composes it into a DrawList and checks
 * the commands that come out: triangle positions and areas for the image, line text, place and
 * pixel size for the label. A test changes components through the fixture's pointers and composes
 * again, so each result reflects the state at that call. The expected numbers rest on a target
 * 1280 wide and 720 high, which puts the label's centre at x = 640. Text widths are compared with
 * TextMetrics, not with fixed numbers, so they hold for whatever font is loaded.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/text_scale.h"
#include "engine/ui/ui_composer.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::DrawList;
using engine::DrawText;
using engine::DrawTriangles;
constexpr auto kTextFace = engine::FontFace::Text;

// Area covered by a list of triangles, in target pixels.
float coveredArea(const DrawTriangles& batch) {
    // Sums half the absolute cross product of two edges, so the winding of a triangle does not
    // matter. A 200 x 100 rectangle cut in two gives 10000 + 10000. Overlapping triangles would
    // count twice.
    float area = 0;
    // Written as i + 2 < size because size() - 2 would wrap round on an empty batch.
    for (size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
        auto a = batch.vertices[i].position, b = batch.vertices[i + 1].position,
             c = batch.vertices[i + 2].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return area;
}

class UiDrawTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        // The base class sets up first, as loadScene and the runtime used by compose() come from
        // it.
        SceneHarness::SetUp();
        // A 200x100 panel at the screen's bottom-left and a label centred in a 400x200 box.
        loadScene(hogtest::sceneWith(R"([{"name": "Canvas", "components": [{"type": "Canvas"}],
          "children": [
            {"name": "Bar", "components": [
              {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 100]},
              {"type": "Image", "color": "#ff0000"}]},
            {"name": "Label", "components": [
              {"type": "RectTransform", "sizeDelta": [400, 200]},
              {"type": "Text", "text": "ab<br>abcd<br>", "fontSize": 20, "alignment": "center"}]}]}])"));
        // Borrowed from the loaded scene; the fixture does not delete them.
        image = findComponent<engine::Image>("Bar");
        text = findComponent<engine::Text>("Label");
    }
    // Starts from an empty list every time, so nothing from an earlier composition remains in the
    // result.
    DrawList compose() {
        DrawList list;
        engine::UiComposer().compose(*rt, list);
        return list;
    }
    // Relies on the bar coming first in the list; std::get throws if the first command is of
    // another kind. The reference points into the list, so the list must outlive it.
    const DrawTriangles& imageBatch(const DrawList& list) {
        return std::get<DrawTriangles>(list.commands.front());
    }
    engine::Image* image = nullptr;
    engine::Text* text = nullptr;
};

TEST_F(UiDrawTest, ATurnedImageTurnsAboutItsCentre) {
    image->gameObject().setRotation(90);
    const DrawList list = compose();
    const DrawTriangles& batch = imageBatch(list);
    // Start beyond any real coordinate so that the first vertex replaces all four.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const auto& v : batch.vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    // The 200 x 100 bar at the bottom-left stands 100 wide and 200 high about (100, 50).
    EXPECT_NEAR(maxX - minX, 100, 1e-3);
    EXPECT_NEAR(maxY - minY, 200, 1e-3);
    // The bar's pivot is its bottom-left corner, so this tells the two apart: a quarter turn about
    // that corner would put the middle at x = -50 or 50, not 100.
    EXPECT_NEAR((minX + maxX) / 2, 100, 1e-3);
    EXPECT_NEAR(coveredArea(batch), 20000, 1);
}

struct FillCase {
    engine::FillMethod method;
    float amount;
    // A negative area means no exact figure is given and only bounds are checked.
    float area;  // of 200 x 100
};

TEST_F(UiDrawTest, FillAmountShowsThatShareOfTheImage) {
    using engine::FillMethod;
    // An amount above 1 is expected to act as 1: 1.5 still covers 200 x 100 = 20000.
    const FillCase cases[] = {
        {FillMethod::Horizontal, 0.25f, 5000},
        {FillMethod::Vertical, 0.5f, 10000},
        {FillMethod::Radial, 0.5f, 10000},
        {FillMethod::Radial, 0.125f, 1250},  // 45 degrees: a 50 x 50 right triangle
        {FillMethod::Radial, 0.8f, -1},
        {FillMethod::Horizontal, 1.5f, 20000},
    };
    for (const auto& c : cases) {
        image->fillMethod = c.method;
        image->fillAmount = c.amount;
        // The temporary list lives until the end of this statement, long enough for coveredArea to
        // read the batch.
        float area = coveredArea(imageBatch(compose()));
        if (c.area >= 0) {
            EXPECT_NEAR(area, c.area, 1) << static_cast<int>(c.method) << " " << c.amount;
        } else {
            EXPECT_GT(area, 0.5f * 20000) << "radial past half";
            EXPECT_LT(area, 20000);
        }
    }
    image->fillAmount = 0;
    DrawList empty = compose();
    // Searches all commands instead of calling imageBatch, which needs the first one to be the
    // image; here the label's text may still be in the list.
    EXPECT_TRUE(std::none_of(empty.commands.begin(), empty.commands.end(), [](auto& c) {
        return std::holds_alternative<DrawTriangles>(c);
    })) << "nothing is drawn at zero fill";
}

TEST_F(UiDrawTest, HorizontalFillKeepsTheLeftOfThePictureAndVerticalTheBottom) {
    // The method is left as the scene loaded it, and the check for 100, half of the 200 width,
    // expects that to be horizontal.
    image->fillAmount = 0.5f;
    auto xs = [](const DrawTriangles& b) {
        // Finds the right edge only: had the right half been kept, it would be 200.
        float hi = 0;
        for (auto& v : b.vertices) hi = std::max(hi, v.position.x);
        return hi;
    };
    EXPECT_NEAR(xs(imageBatch(compose())), 100, 1e-3);
    image->fillMethod = engine::FillMethod::Vertical;
    // Starts at the bottom of the target and takes the smallest y, as y grows downwards here.
    float top = 720;
    // Kept in a variable because the loop below holds only a reference into it; a temporary list
    // would be gone before the first pass.
    DrawList list = compose();
    for (auto& v : imageBatch(list).vertices) top = std::min(top, v.position.y);
    EXPECT_NEAR(top, 720 - 50, 1e-3) << "target pixels: the fill's top is 50 px above the bottom";
}

TEST_F(UiDrawTest, BreakTagsSplitLinesAndWidthIsTheLongestLine) {
    // The tag at the end of the text opens a third, empty line.
    EXPECT_EQ(text->lines(), (std::vector<std::string_view>{"ab", "abcd", ""}));
    auto& metrics = engine::TextMetrics::current();
    EXPECT_FLOAT_EQ(text->preferredWidth(), metrics.lineWidth("abcd", 20, kTextFace));
    EXPECT_GT(metrics.lineWidth("abcd", 20, kTextFace), metrics.lineWidth("ab", 20, kTextFace));
    EXPECT_FLOAT_EQ(metrics.lineWidth("ab", 40, kTextFace),
                    2 * metrics.lineWidth("ab", 20, kTextFace));
    text->text = "one\ntwo";
    EXPECT_EQ(text->lines().size(), 2u) << "a newline breaks too";
}

TEST_F(UiDrawTest, CentredLinesStackDownTheRectangle) {
    std::vector<DrawText> lines;
    // Looping over a member of the temporary keeps the whole list alive for the loop; the commands
    // are copied out because they are used afterwards.
    for (auto& c : compose().commands)
        if (auto* t = std::get_if<DrawText>(&c)) lines.push_back(*t);
    ASSERT_EQ(lines.size(), 2u) << "the empty last line draws nothing";
    EXPECT_EQ(lines[0].line, "ab");
    EXPECT_GT(lines[1].topLeft.y, lines[0].topLeft.y);
    EXPECT_LT(lines[1].topLeft.x, lines[0].topLeft.x) << "the longer line starts further left";
    // topLeft is the line's left edge, so half its measured width leads to its centre.
    float centre0 =
        lines[0].topLeft.x + engine::TextMetrics::current().lineWidth("ab", 20, kTextFace) / 2;
    EXPECT_NEAR(centre0, 640, 1);
}

// A title is measured in the face it is drawn in, so it is centred by its own width.
TEST_F(UiDrawTest, ADisplayLabelIsMeasuredAndDrawnInTheDisplayFace) {
    constexpr auto kDisplay = engine::FontFace::Display;
    auto& metrics = engine::TextMetrics::current();
    text->face = kDisplay;
    EXPECT_FLOAT_EQ(text->preferredWidth(), metrics.lineWidth("abcd", 20, kDisplay));
    // Without a difference between the faces, the check above would pass even if the label were
    // measured in the wrong one.
    EXPECT_NE(metrics.lineWidth("abcd", 20, kDisplay), metrics.lineWidth("abcd", 20, kTextFace));
    std::vector<DrawText> lines;
    for (auto& c : compose().commands)
        if (auto* t = std::get_if<DrawText>(&c)) lines.push_back(*t);
    ASSERT_EQ(lines.size(), 2u);
    // Index 1 is "abcd", the longer line, whose width was compared above.
    EXPECT_EQ(lines[1].face, kDisplay);
    EXPECT_NEAR(lines[1].topLeft.x + metrics.lineWidth("abcd", 20, kDisplay) / 2, 640, 1);
}

TEST_F(UiDrawTest, TextSizeFollowsTheScaleAndAZeroScaleHidesIt) {
    auto textCommands = [&] {
        std::vector<DrawText> lines;
        for (auto& c : compose().commands)
            if (auto* t = std::get_if<DrawText>(&c)) lines.push_back(*t);
        return lines;
    };
    // If it were used, the text would come out at 20 x 3 x 0.5 = 30 pixels instead of the 10
    // expected below.
    find("Canvas")->setLocalScale({3, 3});  // a Canvas's own scale is not used
    text->gameObject().setLocalScale({0.5f, 0.5f});
    auto lines = textCommands();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pixelSize, 10);
    // Measured at 10, the drawn size; the width at 20 would put the computed centre too far right.
    float centre0 =
        lines[0].topLeft.x + engine::TextMetrics::current().lineWidth("ab", 10, kTextFace) / 2;
    EXPECT_NEAR(centre0, 640, 1) << "still centred in the shrunk rectangle";
    text->gameObject().setLocalScale({0, 0});
    EXPECT_TRUE(textCommands().empty());
}

// Large text grows a label by the text scale where its box has room, and only as far as the box
// holds where it has not: the 400x200 box takes 30 px text, a 50 px-wide one keeps "abcd" within.
TEST_F(UiDrawTest, LargeTextGrowsALabelOnlyAsFarAsItsBoxHolds) {
    // The text scale is set through a free function and is not part of the fixture, so the
    // destructor puts it back to 1 however the test ends.
    struct Scale {
        ~Scale() { engine::setTextScale(1); }
    } restore;
    auto& metrics = engine::TextMetrics::current();
    // Gives the size of the first line drawn, or 0 when there is no text, which fails the checks
    // below.
    auto drawnSize = [&] {
        for (auto& c : compose().commands)
            if (auto* t = std::get_if<DrawText>(&c)) return t->pixelSize;
        return 0;
    };
    engine::setTextScale(1.5f);
    EXPECT_EQ(drawnSize(), 30);
    EXPECT_FLOAT_EQ(text->preferredWidth(), metrics.lineWidth("abcd", 30, kTextFace));

    auto* box = text->gameObject().getComponent<engine::RectTransform>();
    // Width grows in proportion to size, so a box 1.2 times the width at 20 has room for about 24
    // pixels, less than the 30 the scale asks for.
    box->sizeDelta = {metrics.lineWidth("abcd", 20, kTextFace) * 1.2f, 200};
    const int fitted = drawnSize();
    EXPECT_GT(fitted, 20);
    EXPECT_LE(metrics.lineWidth("abcd", static_cast<float>(fitted), kTextFace),
              box->sizeDelta.x + 1);

    // Half the width needed at 20: the text cannot fit, yet it keeps its own size.
    box->sizeDelta = {metrics.lineWidth("abcd", 20, kTextFace) * 0.5f, 200};
    EXPECT_EQ(drawnSize(), 20) << "never below the size asked for";
}

TEST_F(UiDrawTest, CameraCanvasWithoutAMainCameraDrawsAsAnOverlay) {
    find("Canvas")->getComponent<engine::Canvas>()->renderMode = engine::CanvasRenderMode::Camera;
    EXPECT_EQ(compose().commands.size(), 3u) << "the panel and two lines of text";
}

TEST_F(UiDrawTest, UnknownAlignmentFillOrRenderModeNameIsALoadError) {
    // Each component carries one unknown name and is otherwise plain, so a failed load points at
    // that name.
    for (const char* component :
         {R"({"type": "Text", "alignment": "justified"})", R"({"type": "Text", "face": "serif"})",
          R"({"type": "Image", "fillMethod": "spiral"})",
          R"({"type": "Canvas", "renderMode": "world"})"}) {
        // The build list is replaced on each pass, so index 0 is the current bad scene. The lambda
        // keeps only the pointer, which stays valid because it refers to a string literal.
        rt->scenes().setBuildList(
            {{"Scenes/Bad", [component] {
                  return std::optional<engine::SceneSource>(engine::SceneSource{
                      "Scenes/Bad",
                      hogtest::sceneWith(std::string(R"([{"name": "X", "components": [)") +
                                         component + "]}]"),
                      nullptr});
              }}});
        EXPECT_FALSE(rt->scenes().loadSceneNow(0)) << component;
    }
}

}  // namespace
