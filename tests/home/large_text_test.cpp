// Large text on every panel of a level and of the home scene, measured with the real font as the
// front end draws it: each panel is opened as a player opens it, and every line its labels draw
// stays inside its label's box, keeps clear of the edges of the button it names, and overlaps no
// other line.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/render/frontend.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_metrics.h"
#include "engine/ui/ui_composer.h"
#include "game/core/Keys.h"
#include "game/level/UIManager.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::Prefs;

// Room a button's caption leaves at the button's sides, screen pixels at 1280x720.
constexpr float kCaptionSideRoomPixels = 8;
constexpr float kLargeTextPixelSlack = 1;  // rounding of the drawn line's place

struct DrawnLine {
    std::string words;
    engine::Rect area;  // screen pixels, bottom-left origin
};

bool largeTextInside(const engine::Rect& inner, const engine::Rect& outer) {
    return inner.x >= outer.x - kLargeTextPixelSlack && inner.y >= outer.y - kLargeTextPixelSlack &&
           inner.x + inner.w <= outer.x + outer.w + kLargeTextPixelSlack &&
           inner.y + inner.h <= outer.y + outer.h + kLargeTextPixelSlack;
}

bool largeTextOverlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x + kLargeTextPixelSlack < b.x + b.w && b.x + kLargeTextPixelSlack < a.x + a.w &&
           a.y + kLargeTextPixelSlack < b.y + b.h && b.y + kLargeTextPixelSlack < a.y + a.h;
}

const engine::Button* captionedButton(const engine::GameObject& label) {
    for (const engine::GameObject* o = &label; o; o = o->parent())
        if (const auto* button = o->getComponent<engine::Button>()) return button;
    return nullptr;
}

class LargeTextTest : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        ASSERT_TRUE(engine::Frontend::openHeadless(1280, 720));  // the real font's widths
        Prefs::setInt(keys::LargeText, 1);
        comeBackFromALevel();
    }
    void TearDown() override {
        engine::Frontend::close();
        HomeSceneTest::TearDown();
    }

    // Every line the UI draws now and a player sees, with its place on screen: lines outside
    // their scroll view's clip, or under a solid panel drawn after them, are not seen.
    std::vector<DrawnLine> drawnLines() {
        engine::DrawList list;
        engine::UiComposer composer;
        for (engine::Canvas* canvas : rt->findObjectsOfType<engine::Canvas>())
            composer.composeCanvas(*canvas, list);
        auto& metrics = engine::TextMetrics::current();
        std::vector<DrawnLine> lines;
        for (size_t i = 0; i < list.commands.size(); ++i) {
            const auto* text = std::get_if<engine::DrawText>(&list.commands[i]);
            if (!text) continue;
            const auto size = static_cast<float>(text->pixelSize);
            const float w = metrics.lineWidth(text->line, size, text->face),
                        h = metrics.lineHeight(size, text->face);
            const engine::Rect topDown{text->topLeft.x, text->topLeft.y, w, h};
            if (clippedAway(topDown, text->clip) || coveredLater(list, i, topDown)) continue;
            lines.push_back({text->line, {text->topLeft.x, 720 - text->topLeft.y - h, w, h}});
        }
        return lines;
    }

    // Rectangles here are in the draw list's top-left pixels.
    static bool clippedAway(const engine::Rect& area,
                            const std::optional<engine::PixelRect>& clip) {
        if (!clip) return false;
        const engine::Rect c{static_cast<float>(clip->x), static_cast<float>(clip->y),
                             static_cast<float>(clip->w), static_cast<float>(clip->h)};
        return !largeTextOverlap(area, c);
    }

    // An untextured opaque quad drawn after the line hides it.
    static bool coveredLater(const engine::DrawList& list, size_t line, const engine::Rect& area) {
        for (size_t i = line + 1; i < list.commands.size(); ++i) {
            const auto* quads = std::get_if<engine::DrawTriangles>(&list.commands[i]);
            if (!quads || quads->texture.source ||
                quads->texture.builtin != engine::BuiltinTexture::Solid)
                continue;
            for (size_t v = 0; v + 6 <= quads->vertices.size(); v += 6)
                if (opaqueQuadHolds(quads->vertices, v, area)) return true;
        }
        return false;
    }

    static bool opaqueQuadHolds(const std::vector<engine::DrawVertex>& vertices, size_t first,
                                const engine::Rect& area) {
        float left = vertices[first].position.x, right = left;
        float top = vertices[first].position.y, bottom = top;
        for (size_t k = first; k < first + 6; ++k) {
            const engine::DrawVertex& vertex = vertices[k];
            if (vertex.color.a < 0.99f) return false;
            left = std::min(left, vertex.position.x);
            right = std::max(right, vertex.position.x);
            top = std::min(top, vertex.position.y);
            bottom = std::max(bottom, vertex.position.y);
        }
        return largeTextInside(area, {left, top, right - left, bottom - top});
    }

    // The checks on the panel's labels: a line of a label is the drawn line of the same words
    // whose middle lies in the label's box.
    void expectLabelsFit(const engine::GameObject& panel) {
        const std::vector<DrawnLine> drawn = drawnLines();
        std::vector<DrawnLine> panelLines;
        std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (const auto* text = o.getComponent<engine::Text>(); text && text->enabled())
                checkLabel(*text, drawn, panelLines);
            for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i));
        };
        visit(panel);
        EXPECT_FALSE(panelLines.empty()) << panel.name() << " draws its words";
        for (size_t i = 0; i < panelLines.size(); ++i)
            for (size_t j = i + 1; j < panelLines.size(); ++j)
                EXPECT_FALSE(largeTextOverlap(panelLines[i].area, panelLines[j].area))
                    << "\"" << panelLines[i].words << "\" and \"" << panelLines[j].words << "\"";
    }

    void checkLabel(const engine::Text& text, const std::vector<DrawnLine>& drawn,
                    std::vector<DrawnLine>& panelLines) {
        const std::optional<engine::Rect> box = engine::layoutRectOf(text.gameObject());
        ASSERT_TRUE(box);
        const engine::Button* button = captionedButton(text.gameObject());
        for (const std::string_view words : text.lines()) {
            if (words.empty()) continue;
            const DrawnLine* line = nullptr;
            for (const DrawnLine& d : drawn)
                if (d.words == words && box->contains(d.area.center())) line = &d;
            if (!line) continue;  // clipped away by a scroll view, or not drawn at all
            panelLines.push_back(*line);
            EXPECT_TRUE(largeTextInside(line->area, *box))
                << "\"" << words << "\" (" << line->area.w << " x " << line->area.h
                << " px) fits its box (" << box->w << " x " << box->h << ")";
            if (!button) continue;
            const engine::Rect buttonArea =
                button->gameObject().getComponent<engine::RectTransform>()->screenRect();
            if (!largeTextInside(*box, buttonArea))
                continue;  // a tag on the button, not its caption
            engine::Rect room = buttonArea;
            room.x += kCaptionSideRoomPixels;
            room.w -= 2 * kCaptionSideRoomPixels;
            EXPECT_TRUE(line->area.x >= room.x && line->area.x + line->area.w <= room.x + room.w)
                << "\"" << words << "\" (" << line->area.w
                << " px) keeps clear of its button's sides (" << room.w + 2 * kCaptionSideRoomPixels
                << " px)";
        }
    }
};

TEST_F(LargeTextTest, EveryLevelPanelsLabelsFitTheirBoxesAndKeepApart) {
    struct Panel {
        const char* name;
        const char* open;
        const char* shown;  // the object whose labels are walked
        const char* close;
    };
    Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    Prefs::setInt("Magnet", 0);
    Prefs::setInt("Compass", 0);
    Prefs::setInt("Magnifier", 0);
    openLevel();
    const Panel panels[] = {
        {"go-home question", "key escape\n", "GoHomeDialog", "press-button GoHomeCancel\n"},
        {"settings", "press-button settingsBtn\nwait 1\n", "SettingsPanel", "key escape\nwait 1\n"},
        {"magnet offer", "press-button magnetBtn\n", "adPannel", "press-button CloseAdPannel\n"},
        {"compass offer", "press-button compassBtn\n", "adPannel", "press-button CloseAdPannel\n"},
        {"magnifier offer", "press-button magnifierBtn\n", "adPannel",
         "press-button CloseAdPannel\n"},
        {"rating", "press-button settingsBtn\nwait 1\npress-button RateUsButton\nwait 1\n",
         "RateUsPanel(Clone)", "key escape\nwait 1\nkey escape\nwait 1\n"},
        {"feedback", "press-button settingsBtn\nwait 1\npress-button FeedbackButton\nwait 1\n",
         "FeedbackPanel(Clone)", "key escape\nwait 1\nkey escape\nwait 1\n"},
    };
    for (const Panel& p : panels) {
        SCOPED_TRACE(p.name);
        run(p.open);
        const engine::GameObject* shown = find(p.shown);
        ASSERT_TRUE(shown && shown->activeInHierarchy());
        expectLabelsFit(*shown);
        run(p.close);
    }
    SCOPED_TRACE("level complete");
    Prefs::setInt(keys::RatingGiven, 1);
    game::UIManager& hud = *game::UIManager::instance;
    hud.countProgressBar = hud.maxCountProgressBar - 1;
    hud.IncreaseProgressBar();
    run("wait 1\n");
    ASSERT_TRUE(hud.endScreen->activeInHierarchy());
    expectLabelsFit(*hud.endScreen);
}

// The level list of a player with level 2 started (its CONTINUE caption is the longest), its
// settings panel and the locked level's popup.
TEST_F(LargeTextTest, TheHomeScenesLabelsFitTheirBoxesAndKeepApart) {
    Prefs::setInt(keys::activeLevels, 3);
    Prefs::setInt(keys::levelFoundCount(1), 60);
    Prefs::setInt(keys::levelFoundCount(2), 12);
    openHome();
    step();
    const engine::GameObject* list = find("MainMenuUI");
    ASSERT_TRUE(list && list->activeInHierarchy());
    expectLabelsFit(*list);
    run("press-button settingsBtn\nwait 1\n");
    expectLabelsFit(*find("SettingsPanel"));
    run("key escape\nwait 1\n");
    menu()->LoadLevel(4);
    step();
    const engine::GameObject* popup = find("LockedPopup");
    ASSERT_TRUE(popup && popup->activeInHierarchy());
    expectLabelsFit(*popup);
}

}  // namespace
}  // namespace hogtest
