// The install referrer's answer from its file (present, absent, malformed, a failed request)
// and the social SDK's start.
#include "engine/services/install_referrer.h"

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/settings.h"
#include "engine/services/social_sdk.h"
#include "tests/support/scene_harness.h"

namespace hogtest {
namespace {

using engine::installReferrer;
using engine::InstallReferrerDetails;
using engine::Log;

// Drives the install referrer through a JSON file in the test's temporary folder, and at the end
// the social SDK's start. SetUp hands over the file's path without creating the file; a test then
// writes the content it wants and calls request(), which steps a frame to bring the answer. The
// details are optionals, so a bad field is absent by itself, while an unusable file or an error
// object in it fills the answer's error instead.
class InstallReferrerTest : public SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        loadScene(sceneWith("[]"));
        installReferrer().setDefaultFile(file());
    }
    std::filesystem::path file() { return tempDir() / "install-referrer.json"; }
    void writeFile(const std::string& text) { std::ofstream(file(), std::ios::binary) << text; }

    // The answer as the completion handler gets it, at the next delivery point.
    InstallReferrerDetails request() {
        std::optional<InstallReferrerDetails> answer;
        installReferrer().request([&](const InstallReferrerDetails& d) { answer = d; });
        // The handler must not run inside the call, so the answer is still empty here and comes
        // with the step below. The handler writes to a local by reference, so it has to run before
        // this method returns.
        EXPECT_FALSE(answer) << "answers wait for the frame";
        step();
        EXPECT_TRUE(answer);
        // Without an answer the expectation above has already failed; the empty result only lets
        // the test go on without reading an empty optional.
        return answer.value_or(InstallReferrerDetails{});
    }
};

TEST_F(InstallReferrerTest, FileGivesTheSixDetails) {
    // The server's click time is the largest signed 64-bit value and its install time is 0, so
    // both ends of the accepted range are covered. A zero must come back as a present value, not
    // as an absent one.
    writeFile(R"({"installReferrer": "utm_source=google-play&utm_medium=organic",
                  "referrerClickTimestampSeconds": 1714560000,
                  "installBeginTimestampSeconds": 1714560042,
                  "referrerClickTimestampServerSeconds": 9223372036854775807,
                  "installBeginTimestampServerSeconds": 0,
                  "installVersion": "1.4.2", "googlePlayInstant": false})");
    const auto d = request();
    EXPECT_FALSE(d.error);
    EXPECT_EQ(d.installReferrer, "utm_source=google-play&utm_medium=organic");
    EXPECT_EQ(d.referrerClickTimestampSeconds, 1714560000);
    EXPECT_EQ(d.installBeginTimestampSeconds, 1714560042);
    EXPECT_EQ(d.referrerClickTimestampServerSeconds, INT64_MAX);
    EXPECT_EQ(d.installBeginTimestampServerSeconds, 0);
    EXPECT_EQ(d.installVersion, "1.4.2");
}

TEST_F(InstallReferrerTest, MissingAndBadFieldsAreAbsentTheOthersKept) {
    struct Case {
        const char* field;
        std::string value;
        std::string logged;  // "" for a quiet absence
    };
    const std::string notSeconds =
        "Install referrer: 'referrerClickTimestampSeconds' is not a whole number of seconds from "
        "0; ignored";
    // 9223372036854775808 is one more than INT64_MAX, and the text of 2049 bytes is one over the
    // limit of 2048. The quoted 17 shows that text is not converted to a number.
    const Case cases[] = {
        {"referrerClickTimestampSeconds", "null", ""},
        {"referrerClickTimestampSeconds", "-1", notSeconds},
        {"referrerClickTimestampSeconds", "1.5", notSeconds},
        {"referrerClickTimestampSeconds", "9223372036854775808", notSeconds},
        {"referrerClickTimestampSeconds", "\"17\"", notSeconds},
        {"installReferrer", "7", "Install referrer: 'installReferrer' is not text; ignored"},
        {"installReferrer", "\"" + std::string(2049, 'r') + "\"",
         "Install referrer: 'installReferrer' is longer than 2048 bytes; ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value.substr(0, 30));
        // Four cases expect the same message, so one left from an earlier case would satisfy a
        // later one.
        Log::clear();
        // A good field of the other kind goes beside the tested one, to show that a bad field
        // doesn't spoil its neighbour. For the value -1 the file reads
        // {"referrerClickTimestampSeconds": -1, "installReferrer": "ref"}.
        const std::string other = std::string(c.field) == "installReferrer"
                                      ? R"("referrerClickTimestampSeconds": 5)"
                                      : R"("installReferrer": "ref")";
        writeFile("{\"" + std::string(c.field) + "\": " + c.value + ", " + other + "}");
        const auto d = request();
        EXPECT_FALSE(d.error);
        if (std::string(c.field) == "installReferrer") {
            EXPECT_FALSE(d.installReferrer);
            EXPECT_EQ(d.referrerClickTimestampSeconds, 5);
        } else {
            EXPECT_FALSE(d.referrerClickTimestampSeconds);
            EXPECT_EQ(d.installReferrer, "ref");
        }
        EXPECT_FALSE(d.installVersion);
        if (!c.logged.empty()) {
            EXPECT_TRUE(Log::contains(c.logged, engine::LogLevel::Error));
        }
    }
}

TEST_F(InstallReferrerTest, AbsentFileIsNotAvailable) {
    // Nothing has been written to the path given in SetUp, so this request finds no file.
    const auto d = request();
    ASSERT_TRUE(d.error);
    EXPECT_EQ(d.error->responseCode, engine::kReferrerFeatureNotSupported);
    EXPECT_FALSE(d.installReferrer);
}

TEST_F(InstallReferrerTest, MalformedFilesFailTheRequestAndAreLogged) {
    // The texts are JSON cut off early, a list in place of an object, 70000 blanks, and lists
    // nested 100 deep. The last is well-formed JSON and must still be refused.
    for (const std::string& text :
         {std::string("{\"installReferrer\": "), std::string("[1, 2]"), std::string(70000, ' '),
          std::string(100, '[') + std::string(100, ']')}) {
        SCOPED_TRACE(text.substr(0, 20));
        Log::clear();
        writeFile(text);
        const auto d = request();
        ASSERT_TRUE(d.error);
        EXPECT_EQ(d.error->responseCode, engine::kReferrerDeveloperError);
        bool logged = false;
        // rfind with position 0 matches only at the start of the message, so the rest of its
        // wording is left open.
        for (const auto& entry : Log::entries())
            logged = logged || (entry.level == engine::LogLevel::Error &&
                                entry.message.rfind("Install referrer file ", 0) == 0);
        EXPECT_TRUE(logged);
    }
}

TEST_F(InstallReferrerTest, FileCanAnswerAFailedRequest) {
    writeFile(R"({"error": {"responseCode": 1, "message": "Service unavailable"}})");
    const auto d = request();
    ASSERT_TRUE(d.error);
    EXPECT_EQ(d.error->responseCode, 1);
    EXPECT_EQ(d.error->exceptionMessage, "Service unavailable");
}

TEST_F(InstallReferrerTest, SettingNamesAnotherFile) {
    const auto other = tempDir() / "elsewhere.json";
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything reads it.
    std::ofstream(other) << R"({"installVersion": "2.0"})";
    const auto settings = tempDir() / "settings.json";
    std::ofstream(settings) << nlohmann::json{{"installReferrerFile", other.string()}}.dump();
    std::string error;
    ASSERT_TRUE(engine::Settings::load(settings, &error)) << error;
    // The default file doesn't exist in this test, so the version can only come from the file
    // named in the settings.
    EXPECT_EQ(request().installVersion, "2.0");
    // The settings are shared by the whole process; left in place, they would send later tests to
    // this test's file.
    engine::Settings::resetToDefaults();
}

TEST_F(InstallReferrerTest, SocialSdkStartsOnceThenReportsActivations) {
    auto& sdk = engine::socialSdk();
    int done = 0;
    // The handler itself reports an activation, so a count of 1 after the step shows that the SDK
    // already accepts one when it calls the handler.
    sdk.init([&] {
        ++done;
        sdk.activateApp();
    });
    EXPECT_FALSE(sdk.isInitialized());
    step();
    EXPECT_TRUE(sdk.isInitialized());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(sdk.activationCount(), 1);
    EXPECT_TRUE(Log::contains("Social SDK: initialised", engine::LogLevel::Info));
}

}  // namespace
}  // namespace hogtest
