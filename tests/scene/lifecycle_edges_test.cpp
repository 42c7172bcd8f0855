// Edges of destruction and scene switching that the main lifecycle cases do not reach.
#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

// An empty component, used only to be carried and removed.
class Marker : public Component {};

// Tries to switch scenes at once from its own update().
class EagerLoader : public Component {
public:
    void update() override { loaded = Runtime::current().scenes().loadSceneNow(1); }
    // Starts as true, so a false value afterwards proves that update() ran and that the load was
    // refused.
    bool loaded = true;
};

class LifecycleEdges : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ComponentRegistry::add<Marker>("Marker");
        ComponentRegistry::add<EagerLoader>("EagerLoader");
        // Registration and set-up may log as well; clearing last leaves each test with its own
        // messages.
        Log::clear();
    }
};

TEST_F(LifecycleEdges, DelayedDestroyWaitsWhateverTheObjectCarries) {
    loadScene(hogtest::sceneWith(R"([
      {"name": "Bare"},
      {"name": "Marked", "components": [{"type": "Marker"}, {"type": "Marker"}]}])"));
    Ref<GameObject> bare(find("Bare")), marked(find("Marked"));
    destroy(bare.get(), 1.0f);
    destroy(marked.get(), 1.0f);
    // Two markers were loaded, so removing one leaves the object with one component while its own
    // one-second timer runs on.
    destroy(marked->components().front().get());  // removing a component keeps the timer
    // Half a second is short of the 1.0 s delay. The 0.6 s step below brings the total to 1.1 s,
    // which is past it.
    stepSeconds(0.5f);
    EXPECT_TRUE(bare) << "an object without components waits too";
    EXPECT_TRUE(marked);
    EXPECT_EQ(marked->components().size(), 1u);
    stepSeconds(0.6f);
    EXPECT_FALSE(bare);
    EXPECT_FALSE(marked);
}

TEST_F(LifecycleEdges, LoadingAtOnceInsideAFrameIsRefusedNamingTheDeferredWay) {
    loadScenes({hogtest::sceneWith(R"([{"name": "L", "components": [{"type": "EagerLoader"}]}])"),
                hogtest::sceneWith("[]", "Other")});
    Ref<EagerLoader> loader(findComponent<EagerLoader>("L"));
    // Two frames give an accepted load time to take effect, so a loader that is still alive shows
    // that no switch was left pending either.
    step(2);
    ASSERT_TRUE(loader) << "the caller's own object is still there";
    EXPECT_FALSE(loader->loaded);
    EXPECT_TRUE(
        Log::contains("Scene '1' cannot be loaded at once during a frame; use "
                      "loadScene(), which switches at the end of the frame",
                      LogLevel::Error));
    // The same call with the same index now succeeds, so the earlier refusal was due to the
    // running frame and not to the scene.
    EXPECT_TRUE(rt->scenes().loadSceneNow(1)) << "between frames it loads";
}

}  // namespace
