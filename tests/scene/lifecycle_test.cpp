/*
 * Checks when and in what order the runtime calls a component's lifecycle methods, and when
 * destruction, activation and scene changes take effect. A recording component appends each call
 * to one global list while a test loads JSON scenes, changes objects and steps frames. Taking the
 * list also empties it, so a comparison covers just the calls since the previous take, and a take
 * whose result is ignored drops the set-up calls. Lists are compared whole, so an extra, missing
 * or reordered call fails the test.
 */
#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

// Shared by all probes, so it shows the order of calls between objects too. It outlives a single
// test, which is why SetUp clears it.
std::vector<std::string> g_calls;

// Records every lifecycle call it gets as "<name>.<step>".
class Probe : public Component {
public:
    std::string label;
    // Written in a scene as "#" and an object's id. It reads as null once that object is
    // destroyed.
    Ref<GameObject> other;
    void reflect(Fields& f) override {
        // The strings are the keys used in the scene JSON and the name callMethod looks up, so
        // renaming one here breaks the scenes and calls below.
        f.field("label", label).field("other", other).method("Ping", &Probe::Ping);
    }
    void awake() override { note("awake"); }
    void onEnable() override { note("enable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void Ping() { note("ping"); }
    // The label is read at the time of the call: a probe that has not been given one yet records
    // ".awake".
    void note(const std::string& step) { g_calls.push_back(label + "." + step); }
};

// A component with no per-frame step: it must never be visited by update.
class Idle : public Component {};

class Lifecycle : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ComponentRegistry::add<Probe>("Probe");
        ComponentRegistry::add<Idle>("Idle");
        g_calls.clear();
    }
    std::vector<std::string> take() { return std::exchange(g_calls, {}); }
};

// A refers to B before B appears in the array, so the reference can only be resolved once both
// objects exist.
const char* kTwoProbes = R"([
  {"name": "A", "components": [{"type": "Probe", "label": "a", "other": "#b"}]},
  {"name": "B", "id": "b", "components": [{"type": "Probe", "label": "b"}]}
])";

TEST_F(Lifecycle, LoadAwakesAllThenStartsBeforeTheFirstUpdate) {
    loadScene(hogtest::sceneWith(kTwoProbes));
    EXPECT_EQ(take(), (std::vector<std::string>{"a.awake", "a.enable", "b.awake", "b.enable"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.start", "b.start", "a.update", "b.update"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update"}));
    EXPECT_EQ(findComponent<Probe>("A")->other.get(), find("B"));
}

TEST_F(Lifecycle, DestructionIsDeferredToTheEndOfTheFrame) {
    loadScene(hogtest::sceneWith(kTwoProbes));
    step();
    take();
    GameObject* b = find("B");
    Ref<GameObject> handle(b);
    Ref<Probe> probe(b->getComponent<Probe>());
    destroy(b);
    destroy(b);  // a second request does nothing
    EXPECT_TRUE(handle);
    EXPECT_TRUE(b->isDestroying());
    EXPECT_EQ(take(), std::vector<std::string>{});
    step();
    // The marked object still gets this frame's update, and is disabled before it is destroyed.
    // One disable and one destroy show that the repeated request added nothing.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update", "b.disable", "b.destroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(findComponent<Probe>("A")->other);
}

TEST_F(Lifecycle, DeactivationDisablesAndReactivationEnablesWithoutASecondAwake) {
    loadScene(hogtest::sceneWith(kTwoProbes));
    step();
    take();
    find("A")->setActive(false);
    EXPECT_EQ(take(), std::vector<std::string>{"a.disable"});
    EXPECT_EQ(find("A"), nullptr);  // find sees active objects only
    EXPECT_EQ(rt->findObjectsOfType<Probe>().size(), 1u);
    step();
    EXPECT_EQ(take(), std::vector<std::string>{"b.update"});
    // An inactive object has to be reached through its scene's root, as find would return null
    // here.
    rt->scenes().activeScene()->findRoot("A")->setActive(true);
    EXPECT_EQ(take(), std::vector<std::string>{"a.enable"});
}

TEST_F(Lifecycle, AnInactiveObjectAwakesOnItsFirstActivation) {
    loadScene(hogtest::sceneWith(
        R"([{"name": "P", "active": false, "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}])"));
    // The child is not inactive itself; its parent's state alone holds back awake, enable and
    // start.
    step(3);
    EXPECT_EQ(take(), std::vector<std::string>{});
    rt->scenes().activeScene()->findRoot("P")->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"c.awake", "c.enable"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"c.start", "c.update"}));
}

TEST_F(Lifecycle, EachComponentIsEnabledRightAfterItsAwakeInHierarchyOrder) {
    loadScene(hogtest::sceneWith(R"([{"name": "P", "components": [{"type": "Probe", "label": "p"}],
        "children": [{"name": "C", "components": [{"type": "Probe", "label": "c"}]}]}])"));
    EXPECT_EQ(take(), (std::vector<std::string>{"p.awake", "p.enable", "c.awake", "c.enable"}));
}

TEST_F(Lifecycle, ComponentsAddedInCodeAwakeAtOnceAndStartNextFrame) {
    loadScene(hogtest::sceneWith("[]"));
    GameObject& go = rt->createObject("X");
    auto& p = go.addComponent<Probe>();
    p.label = "x";  // awake already ran with the empty label
    go.addComponent<Idle>();
    EXPECT_EQ(take(), (std::vector<std::string>{".awake", ".enable"}));
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"x.start", "x.update"}));
}

TEST_F(Lifecycle, ADisabledComponentStartsInTheFrameAfterItIsFinallyEnabled) {
    loadScene(hogtest::sceneWith("[]"));
    GameObject& go = rt->createObject("X");
    auto& p = go.addComponent<Probe>();
    p.label = "x";
    p.setEnabled(false);
    step(3);
    p.setEnabled(true);
    p.setEnabled(false);  // enabled and disabled again between two frames: still no start
    step(2);
    // An early start would still be noticed although these calls are dropped: start runs once, so
    // "x.start" would then be missing from the next frame.
    take();
    p.setEnabled(true);
    EXPECT_EQ(take(), std::vector<std::string>{"x.enable"});
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"x.start", "x.update"}));
    p.setEnabled(false);
    p.setEnabled(true);
    step();
    EXPECT_EQ(take(), (std::vector<std::string>{"x.disable", "x.enable", "x.update"}));
}

TEST_F(Lifecycle, ObjectsMarkedToSurviveKeepTheirStateAcrossLoads) {
    loadScenes({hogtest::sceneWith(kTwoProbes, "One"), hogtest::sceneWith("[]", "Two")});
    step();
    rt->dontDestroyOnLoad(*find("B"));
    take();
    rt->scenes().loadScene(1);
    EXPECT_EQ(rt->scenes().activeScene()->name, "One");  // switches at the end of the frame
    step();
    EXPECT_EQ(rt->scenes().activeScene()->name, "Two");
    EXPECT_EQ(rt->scenes().activeScene()->buildIndex, 1);
    // The old scene gets its full update before the switch. B has no disable, awake or enable
    // here: it is carried over as it is, not rebuilt.
    EXPECT_EQ(take(), (std::vector<std::string>{"a.update", "b.update", "a.disable", "a.destroy"}));
    EXPECT_NE(find("B"), nullptr);
    EXPECT_EQ(find("A"), nullptr);
    EXPECT_EQ(rt->findObjectOfType<Probe>(), find("B")->getComponent<Probe>());
}

TEST_F(Lifecycle, BackgroundLoadReportsProgressAndActivates) {
    loadScenes({hogtest::sceneWith("[]", "One"), hogtest::sceneWith(kTwoProbes, "Two")});
    auto op = rt->scenes().loadSceneAsync("Scenes/Test1");
    EXPECT_FALSE(op->isDone());
    // The frame limit turns a load that never finishes into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 600 && !op->isDone(); ++i) step();
    ASSERT_TRUE(op->isDone());
    EXPECT_FALSE(op->failed());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(rt->scenes().activeScene()->name, "Two");
}

TEST_F(Lifecycle, MethodsAreCalledByNameAndUnknownNamesAreLogged) {
    loadScene(hogtest::sceneWith(kTwoProbes));
    take();
    auto* a = findComponent<Probe>("A");
    EXPECT_TRUE(a->callMethod("Ping"));
    EXPECT_FALSE(a->callMethod("Pong"));
    EXPECT_EQ(take(), std::vector<std::string>{"a.ping"});
    EXPECT_TRUE(Log::contains("No method 'Pong' on Probe of 'A'", LogLevel::Error));
}

TEST_F(Lifecycle, TemplatesAreInstantiatedWithCloneNamesAndInnerReferences) {
    loadScene(hogtest::sceneWith("[]"));
    SceneSource t{
        "Panel.json",
        R"({"object": {"name": "Panel", "id": "p", "components": [{"type": "Probe", "label": "t", "other": "#inner"}],
                      "children": [{"name": "Inner", "id": "inner"}]}})",
        nullptr};
    GameObject* a = rt->scenes().instantiate(t);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "Panel(Clone)");
    EXPECT_EQ(a->getComponent<Probe>()->other.get(), a->child(0));
    // Copying a live object adds the suffix to its current name, and the copy's reference must
    // lead to its own child, not to the child of the object it was copied from.
    GameObject* copy = rt->scenes().instantiate(*a);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Panel(Clone)(Clone)");
    EXPECT_EQ(copy->getComponent<Probe>()->other.get(), copy->child(0));
    // No frame was stepped, so instantiating runs awake and enable itself. The label is already
    // "t" in awake, unlike with addComponent, because the fields are filled in first.
    EXPECT_EQ(take(), (std::vector<std::string>{"t.awake", "t.enable", "t.awake", "t.enable"}));
}

}  // namespace
