// The built level 1 played through the script commands that tap hidden objects by name: every
// object once, then a second visit that restores them all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/audio/silent_audio_device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/Accessibility.h"
#include "game/core/Keys.h"
#include "game/level/CelebrationPop.h"
#include "game/level/CompassUI.h"
#include "game/level/CrossPosition.h"
#include "game/level/GameManager.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using nlohmann::json;

constexpr int kObjects = 60;

class LevelOneTest : public BuiltLevelHarness {
protected:
    json listObjects() {
        const auto file = tempDir() / "objects.json";
        EXPECT_TRUE(runScript("list-objects " + file.string() + "\n").ok);
        std::ifstream in(file);
        return json::parse(in);
    }
    // The script line that taps a listed object.
    static std::string tapLine(const json& object) {
        return "tap-object " + object["group"].get<std::string>() + " " +
               std::to_string(object["index"].get<int>()) + "\n";
    }
    // Taps each listed object once, pausing between taps; short pauses keep several finds in
    // flight together.
    static std::string tapEveryObject(const json& objects, const std::string& pause = "2") {
        std::string script;
        for (const auto& o : objects) script += tapLine(o) + "wait " + pause + "\n";
        return script + "wait 4\n";
    }
    // Level 1 on a fresh store for a player past the tutorial, with one setting on or off.
    void openPastTheTutorialWith(std::string_view setting, bool on) {
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
        engine::Prefs::setInt(setting, on ? 1 : 0);
        openLevel();
    }
};

TEST_F(LevelOneTest, TappingEveryObjectOnceCompletesTheLevelAndASecondVisitRestoresIt) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    engine::Prefs::setInt(keys::activeLevels, 1);
    // A player past the tutorial, whose flight would hold the camera on its own object.
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    engine::Prefs::setInt(keys::RatingGiven, 1);  // rated before: no prompt holds the camera
    openLevel();
    const json objects = listObjects();
    ASSERT_EQ(objects.size(), static_cast<size_t>(kObjects));
    for (const auto& o : objects) EXPECT_TRUE(o["enabled"].get<bool>()) << o.dump();

    const app::ScriptOutcome outcome = runScript(tapEveryObject(objects));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    for (const auto& o : objects)
        EXPECT_EQ(engine::Prefs::getInt(keys::foundState("Level 1", o["group"].get<std::string>(),
                                                         std::to_string(o["index"].get<int>())),
                                        0),
                  1)
            << o.dump();
    EXPECT_EQ(engine::Prefs::getInt(keys::levelFoundCount(1), 0), kObjects);
    EXPECT_EQ(engine::Prefs::getInt(keys::TOTAL_OBJECTS, 0), kObjects);
    EXPECT_TRUE(engine::Prefs::hasKey(keys::rewarded("Level 1")));
    EXPECT_TRUE(listObjects().empty());
    ASSERT_TRUE(game::UIManager::instance);
    EXPECT_TRUE(game::UIManager::instance->endScreen->activeSelf());
    for (const auto* card : rt->findObjectsOfType<game::Item>()) {
        EXPECT_EQ(card->count, game::Item::kGroupSize + 1) << card->nameOfItem;
        EXPECT_TRUE(card->tick->activeSelf()) << card->nameOfItem;
    }

    openLevel();
    EXPECT_TRUE(listObjects().empty());
    EXPECT_EQ(game::UIManager::instance->countProgressBar, kObjects);
    EXPECT_FALSE(game::UIManager::instance->endScreen->activeSelf());
}

TEST_F(LevelOneTest, ABriskPlaythroughCountsEveryFind) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    engine::Prefs::setInt(keys::activeLevels, 1);
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);  // past the tutorial
    engine::Prefs::setInt(keys::RatingGiven, 1);  // rated before: no prompt holds the camera
    openLevel();
    const app::ScriptOutcome outcome = runScript(tapEveryObject(listObjects(), "0.05"));
    ASSERT_TRUE(outcome.ok) << outcome.error;
    EXPECT_TRUE(listObjects().empty());
    EXPECT_EQ(engine::Prefs::getInt(keys::mapObjects(1), 0), kObjects);
    EXPECT_EQ(engine::Prefs::getInt(keys::TOTAL_OBJECTS, 0), kObjects);
}

// Right after the tutorial: the hint timer panel shows after the first timer for an idle player,
// after the second for one who keeps dragging the scene.
TEST_F(LevelOneTest, AfterTheTutorialTheHintComesByTheIdleOrTheSecondTimer) {
    for (const bool dragging : {false, true}) {
        SCOPED_TRACE(dragging ? "dragging" : "idle");
        engine::Prefs::deleteAll();
        engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
        openLevel();
        ASSERT_TRUE(game::GameManager::instance);
        auto shown = [] { return game::GameManager::instance->FindObjTimer->activeSelf(); };
        ASSERT_TRUE(runScript(dragging ? "drag 300 300 900 360 25\n" : "wait 19.9\n").ok);
        EXPECT_FALSE(shown());
        ASSERT_TRUE(runScript(dragging ? "drag 900 360 300 300 5.2\n" : "wait 0.2\n").ok);
        EXPECT_TRUE(shown());
        EXPECT_EQ(game::GameManager::instance->typeEvent, dragging ? 2 : 1);
        // The free hint marks its object with its own glow, not the paid magnifier's lens.
        const auto& mark = game::ZoomAndPan::instance->PS;
        ASSERT_TRUE(mark);
        EXPECT_EQ(mark->name(), "Hint Glow(Clone)");
    }
}

// The fifth find of a group lands: in that frame or the next the card moves to the end of the
// tray, mostly out of view, while a tick pops past its size over the place the card left, and
// the completion sound plays.
TEST_F(LevelOneTest, ACompletedGroupsCardCelebratesAsItMoves) {
    auto* device = new engine::SilentAudioDevice;
    engine::AudioDevice::install(std::unique_ptr<engine::AudioDevice>(device));
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);  // past the tutorial
    openLevel();
    const json objects = listObjects();
    const std::string group = objects[0]["group"];
    std::string script;
    for (const auto& o : objects)
        if (o["group"] == group)
            script +=
                "tap-object " + group + " " + std::to_string(o["index"].get<int>()) + "\nwait 2\n";
    script.resize(script.rfind("wait 2\n"));
    ASSERT_TRUE(runScript(script).ok);
    game::Item* card = nullptr;
    for (auto* c : rt->findObjectsOfType<game::Item>())
        if (c->nameOfItem == group) card = c;
    ASSERT_NE(card, nullptr);
    auto* cardRect = card->gameObject().getComponent<engine::RectTransform>();
    const engine::Vec2 place = cardRect->screenRect().center();
    const int placeBefore = card->gameObject().siblingIndex();
    int landed = -1, moved = -1;
    float largestPop = 0;
    bool sounded = false, popOverThePlace = true;
    for (int frame = 0; frame < 180; ++frame) {
        step();
        if (landed < 0 && card->isAllItemFound) landed = frame;
        if (moved < 0 && card->gameObject().siblingIndex() != placeBefore) moved = frame;
        if (auto* pop = find("Tick(Clone)")) {
            largestPop = std::max(largestPop, pop->localScale().x);
            const engine::Vec2 at =
                pop->getComponent<engine::RectTransform>()->screenRect().center();
            popOverThePlace &= engine::Vec2::distance(at, place) < 1;
        }
        for (const auto& voice : device->playing()) sounded |= voice.clip == "group_done.wav";
    }
    ASSERT_GE(landed, 0);
    EXPECT_LE(moved - landed, 1);
    EXPECT_GT(largestPop, 1.2f);
    EXPECT_TRUE(popOverThePlace);
    EXPECT_EQ(find("Tick(Clone)"), nullptr);
    EXPECT_TRUE(card->tick->activeSelf());
    EXPECT_TRUE(sounded);
}

// A find sparkles where it was and, as it lands, pops its card's count; the fifth rocks the
// tick over the card. Reduced motion keeps all of it still; the find counts the same.
TEST_F(LevelOneTest, FindsSparkleAndPopTheirCardUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "normal motion");
        openPastTheTutorialWith(keys::ReducedMotion, reduced);
        const json objects = listObjects();
        const std::string group = objects[0]["group"];
        game::Item* card = nullptr;
        for (auto* c : rt->findObjectsOfType<game::Item>())
            if (c->nameOfItem == group) card = c;
        ASSERT_NE(card, nullptr);
        int finds = 0, sparkles = 0;
        float largestCount = 0, largestTick = 0, widestSwing = 0;
        for (const auto& o : objects) {
            if (o["group"] != group) continue;
            ASSERT_TRUE(runScript(tapLine(o)).ok);
            ++finds;
            sparkles += find("FindSparkle") != nullptr;
            for (int frame = 0; frame < 150; ++frame) {
                step();
                largestCount = std::max(largestCount, card->countText->gameObject().localScale().x);
                if (auto* tick = find("Tick(Clone)")) {
                    largestTick = std::max(largestTick, tick->localScale().x);
                    widestSwing = std::max(widestSwing, std::abs(tick->localRotation()));
                }
            }
            EXPECT_EQ(find("FindSparkle"), nullptr) << "the burst removes itself";
        }
        ASSERT_EQ(finds, game::Item::kGroupSize);
        EXPECT_TRUE(card->isAllItemFound);
        EXPECT_EQ(sparkles, reduced ? 0 : finds);
        EXPECT_EQ(card->countText->gameObject().localScale().x, 1.0f);
        if (reduced) {
            EXPECT_EQ(largestCount, 1.0f);
            EXPECT_EQ(largestTick, 1.0f);
            EXPECT_EQ(widestSwing, 0.0f);
        } else {
            EXPECT_GT(largestCount, 1.2f);
            EXPECT_GT(largestTick, 1.2f);
            EXPECT_GT(widestSwing, 3.0f);
        }
    }
}

// Reduced motion holds still what moves only for show: the swaying tree, the cards' pop as the
// level opens and as a find lands on one, the completion panel's stars; the find lands the same.
TEST_F(LevelOneTest, ReducedMotionHoldsTheDecorationsCardsAndCelebrationStill) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "normal motion");
        openPastTheTutorialWith(keys::ReducedMotion, reduced);
        engine::GameObject* tree = find("sway");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(game::CrossPosition::instance, nullptr);
        std::vector<engine::GameObject*> cards;
        for (const auto& slot : game::CrossPosition::instance->collectionAreaItems)
            if (slot) cards.push_back(&slot->gameObject());
        ASSERT_FALSE(cards.empty());
        const engine::Vec3 treeStart = tree->position();
        std::vector<float> smallest, largest;
        for (auto* card : cards) {
            smallest.push_back(card->localScale().x);
            largest.push_back(card->localScale().x);
        }
        float treeTravel = 0;
        auto watch = [&](int frames) {
            for (int frame = 0; frame < frames; ++frame) {
                step();
                treeTravel = std::max(treeTravel, (tree->position() - treeStart).length());
                for (size_t i = 0; i < cards.size(); ++i) {
                    smallest[i] = std::min(smallest[i], cards[i]->localScale().x);
                    largest[i] = std::max(largest[i], cards[i]->localScale().x);
                }
            }
        };
        watch(60);
        const float introSwing = largest[0] - smallest[0];
        const json objects = listObjects();
        ASSERT_TRUE(runScript(tapLine(objects[0])).ok);
        const float shrunkBefore = *std::min_element(smallest.begin(), smallest.end());
        watch(150);
        EXPECT_EQ(rt->findObjectsOfType<game::HiddenObjects>().size(), objects.size() - 1);
        const float shrunkAtLanding = *std::min_element(smallest.begin(), smallest.end());

        auto stars = rt->findObjectsOfType<game::CelebrationPop>(true);
        ASSERT_EQ(stars.size(), 1u);
        engine::GameObject& star = stars[0]->gameObject();
        const float restingStar = star.localScale().x;
        star.setActive(true);
        for (engine::GameObject* p = star.parent(); p; p = p->parent()) p->setActive(true);
        step();
        const float starAfterAFrame = star.localScale().x;
        if (reduced) {
            EXPECT_EQ(treeTravel, 0.0f);
            EXPECT_EQ(introSwing, 0.0f);
            EXPECT_EQ(shrunkAtLanding, shrunkBefore);
            EXPECT_EQ(starAfterAFrame, restingStar);
        } else {
            EXPECT_GT(treeTravel, 0.01f);
            EXPECT_GT(introSwing, 0.1f);
            EXPECT_LT(shrunkAtLanding, shrunkBefore - 0.05f);
            EXPECT_LT(starAfterAFrame, restingStar);
        }
    }
}

// High contrast changes the shape of the lens and the compass, not only their colour: they show
// their notched contrast pictures. Without it they keep their own pictures and colours.
TEST_F(LevelOneTest, HighContrastGivesTheLensAndTheCompassTheirContrastPictures) {
    for (const bool contrast : {false, true}) {
        SCOPED_TRACE(contrast ? "high contrast" : "plain");
        openPastTheTutorialWith(keys::HighContrast, contrast);
        run("press-button magnifierBtn\nframes 3\n");
        const auto& lens = game::ZoomAndPan::instance->PS;
        ASSERT_TRUE(lens);
        const auto* lensPicture = lens->getComponent<engine::SpriteRenderer>();
        ASSERT_NE(lensPicture, nullptr);
        EXPECT_EQ(lensPicture->sprite, contrast ? "lens_contrast.png" : "lens.png");

        openLevel();  // afresh: a booster waits while another works
        run("press-button compassBtn\nframes 3\n");
        const auto compasses = rt->findObjectsOfType<game::CompassUI>(true);
        ASSERT_EQ(compasses.size(), 1u);
        engine::GameObject* compass = &compasses[0]->gameObject();
        ASSERT_TRUE(compass->activeInHierarchy());
        const auto* ring = compass->child(0)->getComponent<engine::Image>();
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(ring->sprite,
                  contrast ? "hud/compass_ring_contrast.png" : "hud/compass_ring.png");
        const engine::Color ringColour = ring->color;
        EXPECT_EQ(ringColour.b, contrast ? game::accessibility::kHighlight.b : 1.0f);
    }
}

TEST_F(LevelOneTest, TappingAnObjectThatIsNotThereIsAScriptError) {
    openLevel();
    const app::ScriptOutcome outcome = runScript("tap-object Bell 999\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("no hidden object Bell 999 in the scene"), std::string::npos)
        << outcome.error;
}

}  // namespace
}  // namespace hogtest
