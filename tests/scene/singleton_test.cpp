// Scene singletons follow their component's life; persistent ones outlive loads and refuse copies.
#include <gtest/gtest.h>

#include "engine/scene/singleton.h"
#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

// Shared by every Loader, so a callback run on a copy would show up in the same counts. They
// outlive a test, hence the reset in SetUp.
int g_awakes = 0;
int g_starts = 0;
int g_updates = 0;

class Hud : public SceneSingleton<Hud> {
public:
    void onDestroy() override { sawItselfAtDestroy = instance == this; }
    // Static so that it can still be read once the component that set it is gone.
    static inline bool sawItselfAtDestroy = false;
};

class Loader : public PersistentSingleton<Loader> {
public:
    void awake() override { ++g_awakes; }
    void start() override { ++g_starts; }
    void update() override { ++g_updates; }
};

class Singletons : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ComponentRegistry::add<Hud>("Hud");
        ComponentRegistry::add<Loader>("Loader");
        g_awakes = g_starts = g_updates = 0;
    }
    static std::string sceneOf(const char* type, const char* name) {
        return hogtest::sceneWith(std::string(R"([{"name": ")") + name +
                                  R"(", "components": [{"type": ")" + type + R"("}]}])");
    }
};

TEST_F(Singletons, SceneInstanceIsTheLiveComponentUntilItsDestroyEnds) {
    loadScene(sceneOf("Hud", "H"));
    ASSERT_TRUE(Hud::instance);
    EXPECT_EQ(&Hud::instance->gameObject(), find("H"));
    rt->destroy(find("H"));
    step();
    EXPECT_TRUE(Hud::sawItselfAtDestroy);
    EXPECT_FALSE(Hud::instance);
}

TEST_F(Singletons, PersistentInstanceSurvivesLoadsAndLaterCopiesDestroyThemselves) {
    loadScenes({sceneOf("Loader", "First"), sceneOf("Loader", "Second")});
    // Kept as a raw pointer to compare identity after the second load, not merely that some
    // instance exists.
    Loader* first = Loader::instance.get();
    ASSERT_TRUE(first);
    // Lets the first Loader start and update before the count is taken, so the difference below
    // covers only the frames after the load request.
    step();
    const int updatesBefore = g_updates;
    rt->scenes().loadScene(1);
    // Two frames with one live Loader give exactly two updates; a copy that also updated would
    // raise the difference.
    step(2);
    EXPECT_EQ(Loader::instance.get(), first);
    EXPECT_TRUE(find("First"));
    EXPECT_FALSE(find("Second")) << "the copy destroys its own object";
    EXPECT_EQ(g_awakes, 1) << "the copy never awakes";
    EXPECT_EQ(g_starts, 1) << "nor starts, which would redo the first one's set-up";
    EXPECT_EQ(g_updates - updatesBefore, 2) << "only the first one updates";
}

TEST_F(Singletons, AMissingInstanceIsLoggedOncePerContext) {
    Log::clear();
    // The same context text is used three times, and the log was emptied first, so a single
    // matching entry proves the repeats were suppressed.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Hud::instance.require("Tray"), nullptr);
    size_t logged = 0;
    for (const auto& e : Log::entries()) logged += e.message == "Tray: no Hud in the scene";
    EXPECT_EQ(logged, 1u);
}

TEST_F(Singletons, AnInstanceIsNotSeenFromAnotherContext) {
    loadScene(sceneOf("Hud", "H"));
    ASSERT_TRUE(Hud::instance);
    // Constructing a second context is enough to change what instance resolves to, although the
    // Hud of the first one is still alive.
    Context other;
    EXPECT_FALSE(Hud::instance);
}

}  // namespace
