// The frame runs its steps in the one stated order, and each module slot takes one module.
#include <gtest/gtest.h>

#include "engine/modules.h"
#include "engine/scene/module.h"
#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

// One list takes the notes of both the component and the module systems, so their order relative
// to each other is what gets compared. It is a global, so notes from earlier frames stay in it
// until a test clears it.
std::vector<std::string> g_steps;

void note(std::string_view step) {
    g_steps.emplace_back(step);
}

// Notes the runtime's own steps that a component can see.
class StepProbe : public Component {
public:
    // Runs in the first frame only, where it sets going the two things that must already be due in
    // the measured second frame: the routine and the repeating call.
    void start() override {
        note("starts");
        startCoroutine(everyFrame());
        // A delay and an interval of 0 make the call due once in each frame. A longer interval
        // would leave the measured frame without its "delayed calls" note.
        invokeRepeating([] { note("delayed calls"); }, 0, 0, "tick");
    }
    void update() override {
        note("update");
        // Posting again from each update keeps one job per frame coming, so the "posted" step has
        // exactly one note to make.
        Runtime::current().post([] { note("posted"); });
    }
    void lateUpdate() override { note("late update"); }
    // Destruction waits for the end of the frame, so this callback is how a component can witness
    // that step.
    void onDestroy() override { note("end of frame"); }

private:
    Routine everyFrame() {
        for (;;) {
            // The wait comes before the note, so the stretch that runs inside start() notes
            // nothing and the note is made only when the routine is resumed.
            co_await nextFrame();
            note("routines");
        }
    }
};

// Fills every module slot with a system that notes its step.
const Module slotProbeModule{"slot probe", [] { ComponentRegistry::add<StepProbe>("StepProbe"); },
                             [](Runtime& rt) {
                                 // Steps that are not module slots are skipped because
                                 // installSystem() refuses them. The lambda copies the step, since
                                 // it runs long after this loop has ended.
                                 for (FrameStep step : kFrameOrder)
                                     if (isModuleSlot(step))
                                         rt.installSystem(
                                             step, [step](Runtime&) { note(frameStepName(step)); });
                             }};

class FrameOrder : public hogtest::SceneHarness {
protected:
    void installModules(Context& c) override { c.install(slotProbeModule); }
};

TEST_F(FrameOrder, EveryStepRunsOnceInTheStatedOrder) {
    loadScene(hogtest::sceneWith(R"([{"name": "P", "components": [{"type": "StepProbe"}]}])"));
    step();  // the first frame starts the probe and its routine
    // The request made between frames takes effect at the end of the next one, so the probe still
    // gets its update and late update there before it notes "end of frame".
    rt->destroy(find("P"));
    // Drops the notes of the first frame, including "starts", which the probe makes only once.
    g_steps.clear();
    step();
    std::vector<std::string> expected;
    // The expected list comes from kFrameOrder itself, so a new order needs no edit here. Clocks
    // is left out because nothing notes it, Starts because the probe started a frame earlier.
    for (FrameStep s : kFrameOrder)
        if (s != FrameStep::Clocks && s != FrameStep::Starts)
            expected.emplace_back(frameStepName(s));
    EXPECT_EQ(g_steps, expected);
}

TEST_F(FrameOrder, ASlotTakesOneModuleAndTheRuntimesOwnStepsNone) {
    Log::clear();
    EXPECT_EQ(rt->slotOwner(FrameStep::Physics), "slot probe");
    // The call is made outside a module's install function, so there is no module to name and the
    // log says '(none)'.
    EXPECT_FALSE(rt->installSystem(FrameStep::Physics, [](Runtime&) {}));
    EXPECT_TRUE(Log::contains(
        "Module '(none)' cannot fill the frame slot 'physics': module 'slot probe' has it",
        LogLevel::Error));
    // Update belongs to the runtime itself, so it is refused even though no module holds it, and
    // with a different message from that for a taken slot.
    EXPECT_FALSE(rt->installSystem(FrameStep::Update, [](Runtime&) {}));
    EXPECT_TRUE(
        Log::contains("Module '(none)' cannot install into the runtime's own step 'update'"));
}

TEST(Modules, AModuleInstalledTwiceIsRefused) {
    Log::setStderr(false);
    Log::clear();
    Context context;
    installEngineModules(context);
    EXPECT_FALSE(context.install(physicsModule));
    EXPECT_TRUE(Log::contains("Module 'physics' is installed already; skipped", LogLevel::Error));
    // The refused install must not add a second entry, so the count stays that of the engine's own
    // list.
    EXPECT_EQ(context.modules().size(), engineModules().size());
}

TEST(Modules, EngineModulesFillTheirOwnSlots) {
    Context context;
    // The modules go into the context before the runtime is built. The runtime then reports their
    // slots without a further install call.
    installEngineModules(context);
    Runtime rt;
    // A slot has one owner, but a module may own several slots: "physics" is expected for both
    // PointerEvents and Physics.
    for (auto [slot, module] : {std::pair{FrameStep::Input, "input"},
                                {FrameStep::PointerEvents, "physics"},
                                {FrameStep::Ui, "ui"},
                                {FrameStep::Physics, "physics"},
                                {FrameStep::Tweens, "tweens"},
                                {FrameStep::Animators, "render"},
                                {FrameStep::Http, "net"}})
        EXPECT_EQ(rt.slotOwner(slot), module) << frameStepName(slot);
}

}  // namespace
