/*
 * Feeds small JSON texts to the static settings store and checks which values can be read back
 * afterwards. Each test that needs a file writes it through the fixture's load helper, which hands
 * the path to the store and passes on its result and error text. The store is shared by the whole
 * process, so the teardown puts the defaults back for the next test.
 */
#include "engine/services/settings.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "engine/core/log.h"

namespace {

using engine::Settings;

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::setStderr(false);
        // ctest runs the cases as parallel processes: each needs a file of its own.
        file_ = std::filesystem::temp_directory_path() /
                ("hog-settings-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
    }
    void TearDown() override {
        // Removing a file that was never written is no error, so tests that load nothing can share
        // this teardown.
        std::filesystem::remove(file_);
        Settings::resetToDefaults();
    }
    bool load(const std::string& text, std::string* error) {
        // The temporary stream closes at the end of this statement, so the text is on file before
        // the load reads it; a second call replaces the first text.
        std::ofstream(file_) << text;
        return Settings::load(file_, error);
    }
    std::filesystem::path file_;
};

TEST_F(SettingsTest, DefaultsHoldEveryConfigurationKey) {
    for (const char* key :
         {"backendUrl", "countryLookupUrl", "adServiceKey", "appOpenAdUnitId", "bannerAdUnitId",
          "interstitialAdUnitId", "rewardedAdUnitId", "socialPageUrl", "contactMailUrl",
          "reviewFlowResult", "storePackageId"})
        EXPECT_TRUE(Settings::all().contains(key)) << key;
    EXPECT_EQ(Settings::get("backendUrl"), "http://127.0.0.1:8080");
    // An unknown key reads as empty text.
    EXPECT_EQ(Settings::get("noSuchKey"), "");
}

TEST_F(SettingsTest, FileOverridesKeyByKey) {
    std::string error;
    ASSERT_TRUE(load(R"({"backendUrl": "http://10.1.2.3:9000", "futureKey": 5})", &error)) << error;
    EXPECT_EQ(Settings::get("backendUrl"), "http://10.1.2.3:9000");
    EXPECT_EQ(Settings::get("countryLookupUrl"), "http://127.0.0.1:8080");
    EXPECT_EQ(Settings::all()["futureKey"], 5) << "keys of later versions are kept";

    ASSERT_TRUE(load("{}", &error));
    EXPECT_EQ(Settings::get("backendUrl"), "http://127.0.0.1:8080") << "each load starts afresh";
}

TEST_F(SettingsTest, RefusedFilesLeaveTheDefaults) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The last case has a valid address ahead of the wrongly typed key, and the address must still
    // read as the default: a file is taken whole or not at all.
    for (const auto& c : {Case{"{\"backendUrl\": \"http://x\",", "is not valid JSON"},
                          Case{"[\"backendUrl\"]", "must hold a JSON object"},
                          Case{R"({"backendUrl": "http://x", "adServiceKey": 7})",
                               "'adServiceKey' must be string, not number"}}) {
        std::string error;
        EXPECT_FALSE(load(c.text, &error)) << c.text;
        EXPECT_NE(error.find(file_.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(Settings::get("backendUrl"), "http://127.0.0.1:8080") << c.text;
    }
}

}  // namespace
