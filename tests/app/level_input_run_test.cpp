// Level 1 through the hog binary: what lies under a full-screen ad and its lead-in takes no
// pointer input, and the camera's flights stay inside the pan limits and give way to the
// player's drag.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/services/desktop_device.h"
#include "tests/app/stored_state.h"
#include "tests/cloud/cloud_fixture.h"

namespace hogtest {
namespace {

using nlohmann::json;

// The level's backdrop is 32 x 18 world units about the origin, and the view may end 6 units
// below it; the view is 1280 x 720.
constexpr float kPictureHalfWidth = 16, kPictureHalfHeight = 9, kBottomOverhang = 6;
constexpr float kAspect = 1280.f / 720.f;
constexpr float kTolerance = 0.01f;

void expectInsidePanLimits(const json& camera) {
    const float size = camera["size"];
    const float x = camera["x"], y = camera["y"];
    EXPECT_LE(std::abs(x), kPictureHalfWidth - size * kAspect + kTolerance) << camera;
    EXPECT_LE(y, kPictureHalfHeight - size + kTolerance) << camera;
    EXPECT_GE(y, -kPictureHalfHeight + size - kBottomOverhang - kTolerance) << camera;
}

class LevelInputRun : public cloudtest::CloudRun {
protected:
    json levelOneObjects() {
        const HogRun run = runScript(
            "set-pref StandardModeOnBoarding int 1\nframes 3\nlist-objects objects.json\nquit\n",
            {"--scene", "1"});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::filesystem::remove_all(dataDir());
        return json::parse(read("objects.json"));
    }
};

// The first interstitial of a level comes after its lead-in: a tap on an object during either
// finds nothing and marks no miss, a drag leaves the camera, and the press that closes the ad is
// no miss when it is released over the scene. Afterwards the same tap finds the object.
TEST_F(LevelInputRun, NothingUnderAFullScreenAdTakesThePointer) {
    if (!engine::DesktopDevice(dir() / "device-id", 1, nullptr).networkReachable())
        GTEST_SKIP() << "no network interface is up: the ad controller does not start";
    json nearest;
    for (const json& object : levelOneObjects()) {
        const auto distance = [](const json& o) {
            return std::hypot(o["screen"][0].get<float>() - 640, o["screen"][1].get<float>() - 360);
        };
        if (nearest.is_null() || distance(object) < distance(nearest)) nearest = object;
    }
    const std::string tap = "tap " + std::to_string(nearest["screen"][0].get<float>()) + " " +
                            std::to_string(nearest["screen"][1].get<float>()) + "\n";
    // As a player whose backend is away: the remote configuration keeps the built-in pacing.
    const HogRun run = runScript(
        "set-pref StandardModeOnBoarding int 1\nset-pref TOTAL_OBJECTS int 20\n"
        "wait 12\npress-button Level1/PlayButton\nframes 3\n"
        "wait 11\ndump-state lead-in.json\ndump-scene lead-in-scene.json\n" +
            tap + "wait 2\ndump-state interstitial.json\n" + tap +
            "drag 640 360 300 420 0.5\nwait 2\ndump-state under-ad.json\n"
            "press-button AdCloseButton\nframes 2\ndump-state closed.json\n"
            "dump-scene closed-scene.json\n" +
            tap + "wait 3\ndump-state found.json\nquit\n",
        {"--scene", "0"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const json leadIn = state("lead-in.json");
    ASSERT_EQ(leadIn["scene"], "Level 1");
    EXPECT_EQ(leadIn["ads"]["showing"], nullptr);
    EXPECT_EQ(dumpedObject(state("lead-in-scene.json"), "PreInterstitialScreen")["active"], true);
    const json interstitial = state("interstitial.json");
    EXPECT_EQ(interstitial["ads"]["showing"], "interstitial");
    EXPECT_EQ(interstitial["found"], 0) << "the tap under the lead-in found nothing";
    const json underAd = state("under-ad.json");
    EXPECT_EQ(underAd["ads"]["showing"], "interstitial");
    EXPECT_EQ(underAd["found"], 0);
    EXPECT_EQ(underAd["camera"], interstitial["camera"]) << "the drag under the ad panned";
    EXPECT_EQ(state("closed.json")["ads"]["showing"], nullptr);
    EXPECT_EQ(dumpedObject(state("closed-scene.json"), "Cross")["active"], false)
        << "the close button's press was taken for a miss";
    EXPECT_EQ(state("found.json")["found"], 1);
}

// Every other object is found: the magnifier, and the automatic hint of an idle player, must
// fly to the one farthest right, beyond where the view can reach. The flight stops at the pan
// limits, and a drag then pans the camera away from the object.
TEST_F(LevelInputRun, FlightsStayInsideThePanLimitsAndGiveWayToADrag) {
    const json objects = levelOneObjects();
    json rightmost;
    for (const json& object : objects)
        if (rightmost.is_null() || object["world"][0] > rightmost["world"][0]) rightmost = object;
    ASSERT_GT(rightmost["world"][0].get<float>(), kPictureHalfWidth - 5 * kAspect)
        << "no object lies beyond the view's reach at the closest zoom";
    struct Case {
        const char* name;
        const char* flight;
        bool magnifier;
    };
    for (const Case& c :
         {Case{"magnifier",
               "set-pref MagnifierOnBoard int 1\nset-pref ForceMagnifier int 1\n"
               "frames 3\npress-button magnifierBtn\nwait 4\n",
               true},
          Case{"automatic hint", "set-pref AutoHintFirstTimer int 1\nwait 5\n", false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dataDir());
        storeFinds(dataDir(), "Level 1", objects,
                   [&](const json& object) { return object == rightmost; });
        const HogRun run = runScript(
            std::string("set-pref StandardModeOnBoarding int 1\nset-pref RatingGiven int 1\n") +
                c.flight +
                "dump-state flown.json\ndrag 400 360 900 360 0.5\nwait 2\n"
                "dump-state dragged.json\nquit\n",
            {"--scene", "1"});
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const json flown = state("flown.json");
        expectInsidePanLimits(flown["camera"]);
        EXPECT_LT(flown["camera"]["size"].get<float>(), 7) << "the flight zoomed in";
        if (c.magnifier) {
            EXPECT_EQ(flown["lens"]["group"], rightmost["group"]);
            EXPECT_EQ(flown["lens"]["index"], rightmost["index"]);
        } else {
            EXPECT_EQ(flown["hintShown"], true);
        }
        const json dragged = state("dragged.json");
        expectInsidePanLimits(dragged["camera"]);
        EXPECT_LT(dragged["camera"]["x"].get<float>(), flown["camera"]["x"].get<float>() - 1)
            << "the flight held the camera against the drag";
    }
}

}  // namespace
}  // namespace hogtest
