// The level's small scene helpers: the sound trigger and the pointer hider.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/audio/wav_file.h"
#include "engine/input/input.h"
#include "game/level/SoundTrigger.h"
#include "tests/support/game_scene_harness.h"

namespace hogtest {
namespace {

// Loads a scene from a JSON list of objects, with its assets in the harness's temporary folder and
// one generated clip, so the tests need no shipped content.
class SceneHelpersTest : public GameSceneHarness {
protected:
    void load(const std::string& objects) {
        // 4000 mono samples at 8000 Hz last half a second, which the sound test's waiting times
        // rely on.
        std::vector<int16_t> samples(4000);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.3f));
        std::filesystem::create_directories(tempDir() / "sounds");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the scene asks for the clip.
        std::ofstream(tempDir() / "sounds" / "chime.wav", std::ios::binary)
            << engine::encodeWav(samples, 8000, 1);
        auto assets = std::make_shared<engine::FolderAssets>(tempDir());
        std::string text = sceneWith(objects);
        // The callback holds its own copies of the text and the asset pointer, as it may run after
        // this function's locals are gone.
        rt->scenes().setBuildList({{"Scenes/Helpers", [text, assets] {
                                        return std::optional<engine::SceneSource>(
                                            engine::SceneSource{"helpers.json", text, assets});
                                    }}});
        // A failed assertion in this helper returns from the helper only; the calling test goes
        // on.
        ASSERT_TRUE(rt->scenes().loadSceneNow(0));
    }
};

// Two balls fall through the zone, the untagged one first: only the tagged one sounds the clip,
// and only once.
TEST_F(SceneHelpersTest, ASoundTriggerPlaysOnceForTheFirstTaggedEntry) {
    engine::AudioDevice::install(std::make_unique<engine::SilentAudioDevice>());
    load(R"([
      {"name": "Zone", "position": [0, -2], "components": [
        {"type": "BoxCollider2D", "isTrigger": true, "size": [4, 1]},
        {"type": "SoundTrigger", "soundClip": "chime.wav"}]},
      {"name": "Stone", "position": [0, 0], "components": [
        {"type": "CircleCollider2D", "radius": 0.2}, {"type": "Rigidbody2D"}]},
      {"name": "Ball", "tag": "Player", "position": [0, 3], "components": [
        {"type": "CircleCollider2D", "radius": 0.2}, {"type": "Rigidbody2D"}]}
    ])");
    auto* trigger = findComponent<game::SoundTrigger>("Zone");
    step();
    ASSERT_TRUE(trigger->audioSource);
    EXPECT_FALSE(trigger->audioSource->isPlaying());
    // With gravity at 9.81 the stone touches the zone's top after falling 1.3 units, at about 0.51
    // s, and the ball after 4.3 units, at about 0.94 s. So 0.7 s lies between the two entries, and
    // 1.2 s falls within the half-second clip.
    stepSeconds(0.7f);  // the stone has entered, the ball not yet
    EXPECT_FALSE(trigger->hasPlayed);
    EXPECT_FALSE(trigger->audioSource->isPlaying());
    stepSeconds(0.5f);
    EXPECT_TRUE(trigger->hasPlayed);
    EXPECT_TRUE(trigger->audioSource->isPlaying());
    find("Ball")->setPosition({0, 3, 0});  // a second entry
    stepSeconds(1.5f);
    EXPECT_FALSE(trigger->audioSource->isPlaying());
}

TEST_F(SceneHelpersTest, ThePointerIsHiddenOnlyOnATouchScreenAndTheHiderGoesInItsFirstFrame) {
    // Input state is global, so each round resets it, and the screen kind is set before the scene
    // loads because the hider acts in its first frame.
    for (const bool touchScreen : {false, true}) {
        SCOPED_TRACE(touchScreen ? "touch screen" : "desktop");
        engine::Input::reset();
        engine::Input::setTouchScreen(touchScreen);
        load(R"([{"name": "Mouse Manager", "components": [{"type": "MouseManager"}]}])");
        step();
        EXPECT_EQ(engine::Input::cursorVisible(), !touchScreen);
        step();
        EXPECT_EQ(find("Mouse Manager"), nullptr);
    }
}

}  // namespace
}  // namespace hogtest
