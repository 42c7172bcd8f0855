// The store's review flow as IARManager runs it, for each answer the stand-in can give.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/services/review_flow.h"
#include "engine/services/settings.h"
#include "game/home/IARManager.h"
#include "tests/support/game_scene_harness.h"

namespace hogtest {
namespace {

// Settings loaded from a file are shared by the whole process, so the teardown puts the defaults
// back. Otherwise the result of the last case would carry over into the next test.
class ReviewFlowTest : public GameSceneHarness {
protected:
    void TearDown() override {
        engine::Settings::resetToDefaults();
        GameSceneHarness::TearDown();
    }
};

TEST_F(ReviewFlowTest, AFailedTicketRequestEndsTheFlowBeforeItsLaunch) {
    const struct {
        const char* result;
        int launches;
    } cases[] = {{"ok", 1}, {"launchFails", 1}, {"requestFails", 0}, {"sometimes", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        const auto file = tempDir() / "settings.json";
        // The first literal opens the quotes of the JSON value and the last one closes them, so
        // the case "ok" writes {"reviewFlowResult": "ok"}.
        std::ofstream(file) << R"({"reviewFlowResult": ")" << c.result << "\"}";
        std::string error;
        ASSERT_TRUE(engine::Settings::load(file, &error)) << error;
        loadScene(sceneWith(R"([{"name": "Reviews", "components": [{"type": "IARManager"}]}])"));
        const engine::ReviewFlow& flow = engine::reviewFlow();
        // The counters are compared as differences, so what earlier cases requested or launched
        // does not count in this one.
        const int requestsBefore = flow.ticketRequests(), launchesBefore = flow.launches();
        game::IARManager::instance->AskForReview();
        step(3);
        EXPECT_EQ(flow.ticketRequests() - requestsBefore, 1);
        // A failed launch still counts as one launch, while a failed request ends the flow at
        // zero. The unlisted word "sometimes" is expected to act like a failed request.
        EXPECT_EQ(flow.launches() - launchesBefore, c.launches);
        EXPECT_EQ(game::IARManager::instance->_playReviewInfo, nullptr) << "the ticket is dropped";
    }
}

}  // namespace
}  // namespace hogtest
