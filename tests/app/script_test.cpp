// The script's grammar and what its commands feed into Input, frame by frame.
#include "app/script.h"

#include <gtest/gtest.h>

#include "app/modules.h"
#include "app/script_context.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"

namespace {

using engine::Input;
using engine::Vec2;

// The script commands are the installed modules' own, so each test gets a context with them.
class ScriptParse : public ::testing::Test {
    app::GameContext context_;
};

TEST_F(ScriptParse, SkipsCommentsAndBlankLinesAndKeepsLineNumbers) {
    auto parsed = app::parseScript("# heading\n\n  frames 2\n   # indented comment\nquit\n", "s");
    ASSERT_TRUE(parsed.script) << parsed.error;
    ASSERT_EQ(parsed.script->lines.size(), 2u);
    EXPECT_EQ(parsed.script->lines[0].line, 3);
    EXPECT_EQ(parsed.script->lines[0].args.count(0), 2);
    EXPECT_EQ(parsed.script->lines[1].line, 5);
}

TEST_F(ScriptParse, RestOfLineKeepsInnerSpaces) {
    // Arguments count from zero after the command name, so K is 0, text is 1 and the rest of the
    // line is 2. A # inside the line is ordinary text, the double space survives, and the trailing
    // space and carriage return are cut.
    auto parsed = app::parseScript("set-pref K text a  b # c \r\n", "s");
    ASSERT_TRUE(parsed.script) << parsed.error;
    EXPECT_EQ(parsed.script->lines[0].args.text(2), "a  b # c");
}

TEST_F(ScriptParse, RefusalsNameTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // The integer row uses 3000000000 because it is a valid whole number above the 32-bit maximum
    // of 2147483647, so it tests the range and not the syntax.
    for (const auto& c : {
             Case{"fly 1 2", "s:2: unknown command 'fly'"},
             Case{"tap 1", "s:2: tap: missing argument; usage: tap X Y"},
             Case{"tap 1 2 3", "s:2: tap: unexpected '3'; usage: tap X Y"},
             Case{"wait -1", "s:2: wait: '-1' must not be negative"},
             Case{"frames 1.5", "s:2: frames: '1.5' is not a whole number"},
             Case{"wheel inf", "s:2: wheel: 'inf' is not a number"},
             Case{"set-pref K int 3000000000", "s:2: set-pref: '3000000000' is not a 32-bit"},
             Case{"set-pref K float x", "s:2: set-pref: 'x' is not a number"},
             Case{"quit now", "s:2: quit: unexpected 'now'"},
         }) {
        auto parsed = app::parseScript(std::string("frames 1\n") + c.line + "\n", "s");
        EXPECT_FALSE(parsed.script) << c.line;
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // message may go on after the expected text.
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << parsed.error;
    }
}

// One frame of what the runtime's input step would show.
struct Seen {
    // down and up are true only in the frame where the button changes; held stays true for as long
    // as it is pressed.
    bool down, held, up;
    Vec2 pointer;
    int touches;
    float wheel;
    bool key;
};

class ScriptInputTest : public ::testing::Test {
protected:
    // The fixed height makes the flip of y predictable: a script y of 50 becomes 600 - 50 = 550 in
    // Input.
    void SetUp() override { engine::Screen::set(800, 600); }
    // Runs the script; each frame applies the queued input and records it.
    app::ScriptOutcome run(const std::string& text) {
        auto parsed = app::parseScript(text, "s");
        EXPECT_TRUE(parsed.script) << parsed.error;
        // Returning here keeps a failed parse from dereferencing an empty script below, after the
        // expectation has already recorded the failure.
        if (!parsed.script) return {false, false, parsed.error};
        // The first callback stands in for the runtime's frame loop and the second for the
        // screenshot writer, which refuses each request with a fixed error.
        app::ScriptContext context(
            [this](int frames) {
                for (int i = 0; i < frames; ++i) {
                    // beginFrame() must come before the reads: it moves the queued events into the
                    // current state, and without it each entry would show the frame before.
                    Input::beginFrame();
                    seen.push_back({Input::getMouseButtonDown(0), Input::getMouseButton(0),
                                    Input::getMouseButtonUp(0), Input::mousePosition(),
                                    Input::touchCount(), Input::mouseScrollDelta().y,
                                    Input::getKey("space")});
                }
            },
            [](const std::string&, std::string* error) {
                *error = "none here";
                return false;
            });
        return app::runScript(*parsed.script, context);
    }
    app::GameContext context_;
    std::vector<Seen> seen;
};

TEST_F(ScriptInputTest, TapPressesInOneFrameAndReleasesInTheNext) {
    ASSERT_TRUE(run("tap 100 50\nquit\n").quit);
    // The tap runs both frames by itself, one for the press and one for the release; quit adds
    // none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].down && seen[0].held && !seen[0].up);
    EXPECT_EQ(seen[0].pointer, Vec2(100, 550)) << "top-left script pixels, bottom-left inside";
    EXPECT_TRUE(!seen[1].held && seen[1].up);
}

TEST_F(ScriptInputTest, DragMovesEveryFrameThenReleasesAtTheEnd) {
    ASSERT_TRUE(run("drag 0 300 60 300 0.05\n").ok);  // 3 frames of movement
    // One press frame, 0.05 s × 60 = 3 frames of movement and one release frame make 5. The 60
    // pixels are split over the 3 moves, so the pointer advances 20 a frame.
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_TRUE(seen[0].down);
    EXPECT_EQ(seen[0].pointer, Vec2(0, 300));
    EXPECT_EQ(seen[1].pointer, Vec2(20, 300));
    EXPECT_EQ(seen[3].pointer, Vec2(60, 300));
    EXPECT_TRUE(seen[3].held && !seen[3].up);
    EXPECT_TRUE(seen[4].up);
}

TEST_F(ScriptInputTest, QueuedEventsWaitForTheNextFrame) {
    // press, wheel, move and release only queue events and run no frame, so events queued together
    // arrive in the same frame. The release therefore shows up at (20, 580), where the move before
    // it went, and the wheel is back to 0 by then.
    ASSERT_TRUE(run("press 10 10\nwheel 2\nframes 1\nmove 20 20\nrelease\nframes 2\n").ok);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_TRUE(seen[0].down);
    EXPECT_FLOAT_EQ(seen[0].wheel, 2);
    EXPECT_TRUE(seen[1].up);
    EXPECT_EQ(seen[1].pointer, Vec2(20, 580));
    EXPECT_FLOAT_EQ(seen[1].wheel, 0);
    EXPECT_FALSE(seen[2].held);
}

TEST_F(ScriptInputTest, Touch2HoldsTwoFingersUntilTouch2End) {
    ASSERT_TRUE(run("touch2 100 100 300 100\nframes 1\ntouch2 90 100 310 100\nframes 1\n"
                    "touch2-end\nframes 2\n")
                    .ok);
    // Only the frames commands advance time here, 1 + 1 + 2 = 4; the touch2 commands queue their
    // changes for the next frame.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].touches, 2);
    EXPECT_TRUE(seen[0].down) << "the first finger is the primary pointer";
    EXPECT_EQ(seen[1].touches, 2);
    EXPECT_FALSE(seen[1].down) << "moving the fingers presses nothing new";
    EXPECT_TRUE(seen[2].up);
    EXPECT_EQ(seen[3].touches, 0);
}

TEST_F(ScriptInputTest, KeyIsDownForOneFrame) {
    ASSERT_TRUE(run("key Space\n").ok);
    // The key command runs two frames itself, one with the key down and one with it up.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen[0].key) << "names are matched in lower case";
    EXPECT_FALSE(seen[1].key);
}

TEST_F(ScriptInputTest, WaitRunsSixtyFramesASecond) {
    ASSERT_TRUE(run("wait 0.5\nframes 3\n").ok);
    // Half a second gives 30 frames, and the 3 explicit ones bring the total to 33.
    EXPECT_EQ(seen.size(), 33u);
}

TEST_F(ScriptInputTest, ScreenshotWithoutFrontEndFailsNamingTheLine) {
    auto outcome = run("frames 1\nscreenshot /tmp/x.png\nframes 5\n");
    EXPECT_FALSE(outcome.ok);
    // The outcome joins the script's name, the line, the command and the callback's own text, so
    // the reason set by the callback reaches the caller unchanged.
    EXPECT_EQ(outcome.error, "s:2: screenshot: none here");
    EXPECT_EQ(seen.size(), 1u) << "nothing runs after the error";
}

}  // namespace
