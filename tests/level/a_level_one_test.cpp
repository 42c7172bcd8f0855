// The built level 1 played through the script commands that tap hidden objects by name: every
// object once, then a second visit that restores them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/script.h"
#include "app/script_context.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/core/Keys.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/UIManager.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using nlohmann::json;

constexpr int kObjects = 60;

class LevelOneTest : public BuiltLevelHarness {
protected:
    app::ScriptOutcome run(const std::string& text) {
        auto parsed = app::parseScript(text, "level1.script");
        EXPECT_TRUE(parsed.script) << parsed.error;
        if (!parsed.script) return {false, false, parsed.error};
        app::ScriptContext context([this](int frames) { step(frames); },
                                   [](const std::string&, std::string*) { return false; });
        return app::runScript(*parsed.script, context);
    }
    json listObjects() {
        const auto file = tempDir() / "objects.json";
        EXPECT_TRUE(run("list-objects " + file.string() + "\n").ok);
        std::ifstream in(file);
        return json::parse(in);
    }
    // Taps each listed object once and lets its flight land before the next tap: a find counts
    // the level's landed finds, so finds in flight together would share one count.
    static std::string tapEveryObject(const json& objects) {
        std::string script;
        for (const auto& o : objects)
            script += "tap-object " + o["group"].get<std::string>() + " " +
                      std::to_string(o["index"].get<int>()) + "\nwait 2\n";
        return script + "wait 4\n";
    }
};

TEST_F(LevelOneTest, TappingEveryObjectOnceCompletesTheLevelAndASecondVisitRestoresIt) {
    engine::Prefs::setInt(keys::CURRENT_MAP_ID, 1);
    engine::Prefs::setInt(keys::activeLevels, 1);
    // A player past the tutorial, whose flight would hold the camera on its own object.
    engine::Prefs::setInt(keys::StandardModeOnBoarding, 1);
    openLevel();
    const json objects = listObjects();
    ASSERT_EQ(objects.size(), static_cast<size_t>(kObjects));
    for (const auto& o : objects) EXPECT_TRUE(o["enabled"].get<bool>()) << o.dump();

    const app::ScriptOutcome outcome = run(tapEveryObject(objects));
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

TEST_F(LevelOneTest, TappingAnObjectThatIsNotThereIsAScriptError) {
    openLevel();
    const app::ScriptOutcome outcome = run("tap-object Bell 999\n");
    EXPECT_FALSE(outcome.ok);
    EXPECT_NE(outcome.error.find("no hidden object Bell 999 in the scene"), std::string::npos)
        << outcome.error;
}

}  // namespace
}  // namespace hogtest
