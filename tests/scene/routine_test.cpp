/*
 * Checks in which frame coroutines and delayed calls go on, by logging the frame number next to
 * each event. The fixture loads one Runner and spends frame 1 on its start, so everything a test
 * begins is counted from frame 2. The expected numbers rest on the harness stepping 60 frames to
 * the second. Updates write to the same log, which shows the order within a frame but has to be
 * filtered out where only the routine's events matter.
 */
#include <gtest/gtest.h>

#include "tests/support/scene_harness.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Runner : public Component {
public:
    bool flag = false;
    void update() override { g_log.push_back("update"); }
    // The frame number in the entry is what lets a test tell a call that came on time from one
    // that came a frame early or late.
    void Tick() { g_log.push_back("tick@" + std::to_string(Time::frameCount())); }
    void reflect(Fields& f) override { f.method("Tick", &Runner::Tick); }

    // Passes through three kinds of wait in turn: a time, a single frame and a condition. Each log
    // entry after a wait gives the frame in which it ended.
    Routine Waits() {
        g_log.push_back("begin");
        co_await seconds(0.5f);
        g_log.push_back("half@" + std::to_string(Time::frameCount()));
        co_await nextFrame();
        g_log.push_back("next@" + std::to_string(Time::frameCount()));
        // The condition reads the member through this, so the routine is of use only while the
        // component lives.
        co_await until([this] { return flag; });
        g_log.push_back("flag@" + std::to_string(Time::frameCount()));
    }
    Routine Child() {
        g_log.push_back("child");
        co_await nextFrame();
        co_await nextFrame();
        g_log.push_back("child-end@" + std::to_string(Time::frameCount()));
    }
    Routine Parent() {
        // The child starts at once and runs to its first wait within this same call; the parent
        // goes on only after the child has ended.
        co_await Child();
        g_log.push_back("parent@" + std::to_string(Time::frameCount()));
    }
    Routine Forever() {
        for (;;) {
            g_log.push_back("loop");
            co_await nextFrame();
        }
    }
};

class Routines : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        ComponentRegistry::add<Runner>("Runner");
        loadScene(hogtest::sceneWith(R"([{"name": "R", "components": [{"type": "Runner"}]}])"));
        runner = findComponent<Runner>("R");
        // Without this step the first update and frame number would depend on what each test does
        // first.
        step();  // frame 1: start and the first update
        g_log.clear();
    }
    Runner* runner = nullptr;
};

TEST_F(Routines, RunAtOnceToTheFirstWaitAndResumeAfterTheFrameUpdates) {
    runner->startCoroutine(runner->Waits());
    // "begin" is there before a step is made, so startCoroutine() itself runs the body up to its
    // first wait.
    EXPECT_EQ(g_log, std::vector<std::string>{"begin"});
    g_log.clear();
    stepSeconds(0.5f);  // 30 frames: frames 2..31; 0.5 s is reached in frame 31
    EXPECT_EQ(g_log.back(), "half@31");
    EXPECT_EQ(g_log[g_log.size() - 2], "update");  // updates first, routines after them
    step();
    EXPECT_EQ(g_log.back(), "next@32");
    step(3);
    runner->flag = true;
    step();
    // The three steps with the flag still false are frames 33 to 35, and the condition is met in
    // the next one, 36.
    EXPECT_EQ(g_log.back(), "flag@36");
}

TEST_F(Routines, AwaitingARoutineWaitsForItsEnd) {
    runner->startCoroutine(runner->Parent());
    step(4);
    std::vector<std::string> events;
    for (auto& e : g_log)
        if (e != "update") events.push_back(e);
    // The child waits through frames 2 and 3 and ends in 3. The parent is resumed one frame later,
    // in 4, not in the frame in which its child ended.
    EXPECT_EQ(events, (std::vector<std::string>{"child", "child-end@3", "parent@4"}));
}

TEST_F(Routines, EndWhenTheirComponentIsDestroyedOrStopped) {
    auto h = runner->startCoroutine(runner->Forever());
    step(2);
    runner->stopCoroutine(h);
    g_log.clear();
    step(2);
    // Stopping takes effect before the next frame: the two steps after it add updates but no
    // further loop.
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "loop"), 0);
    runner->startCoroutine(runner->Forever());
    destroy(runner);
    step();  // the component lives to the end of this frame, its routine too
    g_log.clear();
    step(3);
    // The whole log must be empty, updates included, since the destroyed component can no longer
    // write either.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(Routines, DelayedCallsRunOnceOrRepeatAndCanBeCancelled) {
    runner->invoke("Tick", 0.1f);  // 6 frames: frame 7
    // Uses the same name as the single call above, so both are pending under "Tick" and their
    // entries differ only by frame.
    runner->invokeRepeating("Tick", 0.5f, 0.5f);
    EXPECT_TRUE(runner->isInvoking("Tick"));
    stepSeconds(1.0f);  // frames 2..61
    std::vector<std::string> ticks;
    for (auto& e : g_log)
        if (e.rfind("tick", 0) == 0) ticks.push_back(e);
    // The single call falls due after 0.1 s, in frame 7. The repeating one comes after 0.5 s in
    // frame 31 and again after 1.0 s in frame 61.
    EXPECT_EQ(ticks, (std::vector<std::string>{"tick@7", "tick@31", "tick@61"}));
    // The single call is already spent, so what this ends is the repeating one, which would
    // otherwise tick again within the next second.
    runner->cancelInvoke("Tick");
    EXPECT_FALSE(runner->isInvoking("Tick"));
    g_log.clear();
    stepSeconds(1.0f);
    EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](auto& e) { return e[0] == 't'; }), 0);
}

}  // namespace
