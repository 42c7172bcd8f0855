// A run of the game as a whole: what its quit keeps, and that a scripted run repeats exactly.
#include <gtest/gtest.h>

#include <functional>

#include "app/game_session.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/component_registry.h"
#include "tests/app/hog_process.h"

namespace {

// Writes the store from its onDestroy, as session counters do when the game quits.
class WritesAtDestroy : public engine::Component {
public:
    void onDestroy() override { engine::Prefs::setInt("WrittenAtDestroy", 7); }
};

const engine::Module writerModule{
    "writer", [] { engine::ComponentRegistry::add<WritesAtDestroy>("WritesAtDestroy"); }};

using GameSessionTest = hogtest::HogProcessTest;

TEST_F(GameSessionTest, WhatOnDestroyWritesAtQuitIsSaved) {
    const auto scene = write("writer.json", R"({"name": "W", "objects": [
            {"name": "Writer", "components": [{"type": "WritesAtDestroy"}]}]})");
    {
        app::GameSession session;
        engine::Context::current().install(writerModule);
        app::Options options;
        options.dataDir = dataDir().string();
        options.scene = scene.string();
        ASSERT_TRUE(session.start(options));
        session.runtime().frame(1.0f / 60);
    }
    engine::Context reader;
    engine::Prefs::open(dataDir());
    EXPECT_EQ(engine::Prefs::getInt("WrittenAtDestroy", 0), 7);
}

// Two runs of the same scripted level-1 session end in the same scene and the same store.
TEST_F(GameSessionTest, AScriptedLevelRunIsDeterministic) {
    const std::string script =
        "frames 3\ntap-object Bell 0\nwait 2\ntap-object Key 12\ndrag 640 360 400 300 0.5\n"
        "wheel 1\nwait 3\ntap-object Apple 7\nwait 2\ndump-scene scene.json\n"
        "dump-prefs prefs.json\nquit\n";
    std::string first;
    for (int run = 0; run < 2; ++run) {
        std::filesystem::remove_all(dataDir());
        auto result = runScript(script, {"--scene", "1"});
        ASSERT_EQ(result.exitCode, 0) << result.output;
        const std::string state = read("scene.json") + read("prefs.json");
        ASSERT_GT(state.size(), 1000u);
        const auto hash = std::hash<std::string>{}(state);
        if (run == 0)
            first = std::to_string(hash);
        else
            EXPECT_EQ(std::to_string(hash), first) << "the second run's state differs";
    }
}

}  // namespace
