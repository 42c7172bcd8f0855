// Through the binary: an ad account setting of the wrong form stops the start, and the script's
// pause and resume reach the application's pause notification.
#include <gtest/gtest.h>

#include "tests/app/hog_process.h"

namespace hogtest {
namespace {

size_t count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(HogProcessTest, AdUnitIdOfTheWrongFormStopsTheStart) {
    auto config = write("ads.json", R"({"interstitialAdUnitId": "0123456789ABCDEF"})");
    auto result = runScript("quit\n", {"--config", config.string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Setting interstitialAdUnitId must be empty (house ads) or 16 "
                                 "lowercase hexadecimal digits"),
              std::string::npos)
        << result.output;
}

TEST_F(HogProcessTest, ScriptPausesAndResumesTheApplication) {
    auto result = runScript("frames 2\npause\npause\nframes 2\nresume\nresume\nquit\n");
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const size_t paused = result.log.find("Application paused");
    const size_t resumed = result.log.find("Application resumed");
    ASSERT_NE(paused, std::string::npos) << result.log;
    ASSERT_NE(resumed, std::string::npos) << result.log;
    EXPECT_LT(paused, resumed);
    EXPECT_EQ(count(result.log, "Application paused"), 1u) << "a pause while paused tells no one";
    EXPECT_EQ(count(result.log, "Application resumed"), 1u);
}

}  // namespace
}  // namespace hogtest
