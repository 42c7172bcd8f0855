// The context's analytics client inside the frame: the backend's slot sends what was logged, and
// the backend's user properties travel with it.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/net/http.h"
#include "engine/services/analytics.h"
#include "engine/services/backend.h"
#include "engine/services/settings.h"
#include "tests/analytics/collector_server.h"
#include "tests/support/scene_harness.h"

namespace {

class AnalyticsFrameTest : public hogtest::SceneHarness {
protected:
    void useCollector() {
        const auto file = tempDir() / "settings.json";
        std::ofstream(file) << nlohmann::json{{"analyticsUrl", collector.url()}}.dump();
        std::string error;
        ASSERT_TRUE(engine::Settings::load(file, &error)) << error;
        engine::setHttpHeadless(true);
        engine::openAnalytics(tempDir());
    }

    hogtest::CollectorServer collector;
};

TEST_F(AnalyticsFrameTest, TheBackendSlotSendsEventsAndUserPropertiesWithinAFrameOrTwo) {
    useCollector();
    loadScene(hogtest::sceneWith("[]"));
    engine::analytics().logEvent("MAP_STARTED", {{"MAP_ID", std::string("1")}});
    engine::backend().setUserProperty("TOTAL_OBJECTS", "3");
    step(2);  // sent in the first frame's backend slot, answered in the second's
    ASSERT_EQ(collector.events().size(), 1u);
    EXPECT_EQ(collector.events()[0]["name"], "MAP_STARTED");
    EXPECT_EQ(collector.userProperties(), nlohmann::json({{"TOTAL_OBJECTS", "3"}}));
    EXPECT_EQ(engine::analytics().outboxCount(), 0u);
    EXPECT_TRUE(std::filesystem::exists(tempDir() / engine::AnalyticsOutbox::kFileName));
}

TEST_F(AnalyticsFrameTest, WithoutAnAddressTheCollectorIsBelowTheBackend) {
    engine::Settings::resetToDefaults();
    EXPECT_EQ(engine::analytics().url(), "http://127.0.0.1:8080/collect");
}

}  // namespace
