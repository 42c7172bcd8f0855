// The HUD of the built level 1 at the default 1280x720 view: the tray's layout that the tap
// handler's scroll targets assume, and presses on the HUD that must not reach the scene.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/physics/physics_2d.h"
#include "engine/prefs/prefs.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/core/ScreenSpace.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/Item.h"
#include "game/level/TrayArrows.h"
#include "game/level/TrayLayout.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

using engine::Rect;
using engine::RectTransform;
using game::CrossPosition;

constexpr size_t kCards = 12;
constexpr size_t kRestingCards = game::tray::kRestingCards;

bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

class LevelOneHudTest : public BuiltLevelHarness {
protected:
    void SetUp() override {
        BuiltLevelHarness::SetUp();
        // Past the tutorial, whose flight would move the camera on its own.
        engine::Prefs::setInt("StandardModeOnBoarding", 1);
        openLevel();
        ASSERT_TRUE(CrossPosition::instance && CrossPosition::instance->scrollRect);
    }
    engine::ScrollRect& tray() { return *CrossPosition::instance->scrollRect; }
    RectTransform& slot(size_t i) { return *CrossPosition::instance->collectionAreaItems.at(i); }
    Rect viewport() { return tray().viewport->screenRect(); }
};

TEST_F(LevelOneHudTest, FourCardsShowAtRestAndEachScrollTargetCentresItsCard) {
    ASSERT_EQ(CrossPosition::instance->collectionAreaItems.size(), kCards);
    for (size_t i = 0; i < kCards; ++i)
        EXPECT_EQ(inside(slot(i).screenRect(), viewport()), i < kRestingCards) << "card " << i;

    RectTransform& content = *tray().content;
    const engine::Vec2 rest = content.anchoredPosition;
    const RectTransform& view = *tray().viewport;
    for (size_t i = kRestingCards; i < kCards; ++i) {
        const engine::Vec2 v = game::localPositionOf(view);
        const engine::Vec2 s = game::localPositionOf(slot(i));
        content.anchoredPosition = {-(v.x + s.x + game::tray::kScrollOffsetX) +
                                        view.size().x * 0.5f - slot(i).size().x * 0.5f,
                                    v.y + game::tray::kScrollOffsetY};
        EXPECT_NEAR(content.anchoredPosition.y, rest.y, 1e-3) << "card " << i;
        EXPECT_NEAR(slot(i).screenRect().center().x, viewport().center().x, 0.5f) << "card " << i;
    }
}

TEST_F(LevelOneHudTest, PressesOnTheTrayNeitherCollectNorPanTheScene) {
    auto& camera = *engine::Camera::main();
    const engine::Vec3 before = camera.gameObject().position();
    const engine::Vec2 card = slot(0).screenRect().center();
    const uint32_t ignored = static_cast<uint32_t>(CrossPosition::instance->ignoredLayers);
    EXPECT_TRUE(engine::Physics2D::overlapPoint(camera.screenToWorldPoint(card), ignored));

    const engine::Vec2 topLeft{card.x, 720 - card.y};
    engine::Input::queueMouseDown(topLeft);
    step();
    EXPECT_FALSE(CrossPosition::instance->canCollect);
    engine::Input::queueMouseMove(topLeft + engine::Vec2{0, -200});
    step(10);
    engine::Input::queueMouseUp(topLeft + engine::Vec2{0, -200});
    step();
    EXPECT_NEAR(camera.gameObject().position().y, before.y, 1e-4);
    EXPECT_TRUE(game::ZoomAndPan::instance->canMove);
}

// At rest the tray's right arrow tells of the cards beyond the four in view; scrolled to its end,
// only the left one shows, and in between both.
TEST_F(LevelOneHudTest, ArrowsShowAtTheEndsBeyondWhichCardsLie) {
    auto* arrows = findComponent<game::TrayArrows>("Tray");
    ASSERT_TRUE(arrows && arrows->leftArrow && arrows->rightArrow);
    RectTransform& content = *tray().content;
    const float rest = content.anchoredPosition.x;
    const float end = rest - (content.size().x - tray().viewport->size().x);
    struct Case {
        float x;
        bool left, right;
    };
    for (const Case c :
         {Case{rest, false, true}, Case{(rest + end) / 2, true, true}, Case{end, true, false}}) {
        SCOPED_TRACE(c.x);
        content.anchoredPosition.x = c.x;
        step();
        EXPECT_EQ(arrows->leftArrow->activeSelf(), c.left);
        EXPECT_EQ(arrows->rightArrow->activeSelf(), c.right);
    }
}

// The wheel over the tray moves its cards and leaves the scene's zoom alone; over the scene it
// zooms.
TEST_F(LevelOneHudTest, TheWheelOverTheTrayScrollsOnlyTheTray) {
    engine::Camera& camera = *engine::Camera::main();
    RectTransform& content = *tray().content;
    const engine::Vec2 card = slot(1).screenRect().center();
    engine::Input::queueMouseMove({card.x, 720 - card.y});
    step();
    const float size = camera.orthographicSize, rest = content.anchoredPosition.x;
    engine::Input::queueWheel(-2);
    step(2);
    EXPECT_EQ(camera.orthographicSize, size);
    EXPECT_LT(content.anchoredPosition.x, rest);

    engine::Input::queueMouseMove({640, 300});
    step();
    engine::Input::queueWheel(-2);
    step(2);
    EXPECT_LT(camera.orthographicSize, size);
}

// Each arrow is a button that pages the tray by one card; its press reaches no card below it.
TEST_F(LevelOneHudTest, TheArrowsPageTheTrayByOneCard) {
    auto* arrows = findComponent<game::TrayArrows>("Tray");
    ASSERT_TRUE(arrows && arrows->rightArrow);
    RectTransform& content = *tray().content;
    const float rest = content.anchoredPosition.x;
    const auto press = [&](const engine::GameObject& arrow) {
        const engine::Vec2 at = arrow.getComponent<RectTransform>()->screenRect().center();
        engine::Input::queueMouseDown({at.x, 720 - at.y});
        step();
        engine::Input::queueMouseUp({at.x, 720 - at.y});
        step();
    };
    press(*arrows->rightArrow);
    EXPECT_NEAR(content.anchoredPosition.x, rest - game::tray::kCardPitch, 1e-3);
    for (const auto* item : rt->findObjectsOfType<game::Item>())
        EXPECT_FALSE(item->nameDialog && item->nameDialog->activeInHierarchy()) << item->nameOfItem;
    ASSERT_TRUE(arrows->leftArrow->activeSelf());
    press(*arrows->leftArrow);
    EXPECT_NEAR(content.anchoredPosition.x, rest, 1e-3);
    EXPECT_FALSE(arrows->leftArrow->activeSelf());
}

// The compass's countdown stays clear of the tray (even raised over a banner), and the automatic
// hint's needle clear of its text.
TEST_F(LevelOneHudTest, TheCompassCountdownAndTheHintNeedleKeepClearOfTheHud) {
    constexpr float kBannerHeight = 100;
    const auto rectOf = [&](const char* name) {
        return findComponent<RectTransform>(name)->screenRect();
    };
    const auto overlap = [](const Rect& a, const Rect& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    game::UIManager::instance->compassUI->setActive(true);
    game::GameManager::instance->FindObjTimer->setActive(true);
    Rect tray = findComponent<RectTransform>("Tray")->screenRect();
    tray.h += kBannerHeight;
    EXPECT_FALSE(overlap(rectOf("TimerBack"), tray));
    EXPECT_FALSE(overlap(rectOf("HintNeedleAnchor"), rectOf("FindObjTimer")));
}

// The level's end celebrates: stars pop over the panel with a fanfare, the panel counts the
// finds and says what the ad button gives.
TEST_F(LevelOneHudTest, TheCompletionPanelCelebratesCountsTheFindsAndNamesTheAdsReward) {
    game::UIManager& hud = *game::UIManager::instance;
    for (int i = 0; i < hud.maxCountProgressBar; ++i) hud.IncreaseProgressBar();
    ASSERT_TRUE(hud.endScreen && hud.endScreen->activeInHierarchy());
    engine::GameObject* stars = find("Stars");
    ASSERT_TRUE(stars);
    step(3);
    EXPECT_LT(stars->localScale().x, 1) << "popping in";
    EXPECT_TRUE(stars->getComponent<engine::AudioSource>()->isPlaying());
    step(60);
    EXPECT_FLOAT_EQ(stars->localScale().x, 1);
    EXPECT_EQ(findComponent<engine::Text>("Found")->text, "You found all 60 objects");
    const auto* claim = find("Claim2xButton");
    ASSERT_TRUE(claim);
    EXPECT_NE(claim->child(0)->getComponent<engine::Text>()->text.find("+3 of each booster"),
              std::string::npos);
}

// At the lower pan limit the view ends 6 units below the backdrop: the ground strip fills that
// band across the backdrop's width, and the backdrop, whose bounds give the limits, keeps its size.
TEST_F(LevelOneHudTest, TheGroundFillsTheBandBelowTheBackdropAtTheLowestView) {
    auto* backdrop = findComponent<engine::SpriteRenderer>("Background");
    auto* ground = findComponent<engine::SpriteRenderer>("Ground");
    ASSERT_TRUE(backdrop && ground);
    const Rect b = backdrop->bounds(), g = ground->bounds();
    EXPECT_NEAR(b.w, 32, 1e-3);
    EXPECT_NEAR(b.h, 18, 1e-3);
    EXPECT_NEAR(g.x, b.x, 1e-3);
    EXPECT_NEAR(g.w, b.w, 1e-3);
    EXPECT_NEAR(g.y + g.h, b.y, 1e-3);
    engine::Camera& camera = *engine::Camera::main();
    const engine::Vec3 lowest = game::ZoomAndPan::instance->ClampCamera({0, -100, -10});
    const float viewBottom = lowest.y - camera.orthographicSize;
    EXPECT_NEAR(viewBottom, b.y - game::ZoomAndPan::kBottomOverhang, 1e-3);
    EXPECT_LE(g.y, viewBottom + 1e-3f);
    EXPECT_LT(ground->sortingOrder, backdrop->sortingOrder);
}

}  // namespace
}  // namespace hogtest
