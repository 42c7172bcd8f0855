/*
 * Plays clips through AudioSource components on a silent device that records what would sound, so
 * the tests need no audio hardware. The fixture installs the device, writes generated WAV files
 * into a temporary folder and loads scenes whose assets come from there. Tests then step time and
 * compare the component's state with the device's list of playing sounds. The last test stands
 * apart and reads the sound files produced by the build.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/audio_source.h"
#include "engine/audio/silent_audio_device.h"
#include "engine/audio/wav_file.h"
#include "tests/support/scene_harness.h"

namespace {

using engine::AudioSource;

// Makes a mono sine tone at 8000 samples per second, so 0.5 seconds gives 4000 samples. The
// amplitude of 8000 stays well inside the 16-bit range.
std::string toneWav(float seconds) {
    std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(8000 * std::sin(static_cast<float>(i) * 0.3f));
    return engine::encodeWav(samples, 8000, 1);
}

// A scene whose file comes from a folder holding sounds/tone.wav (0.5 s) and sounds/loop.wav.
class AudioSourceTest : public hogtest::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // The raw pointer is kept for looking at the playing sounds, while the unique_ptr handed
        // over on the next line owns the device. It is valid only as long as that device stays
        // installed.
        device = new engine::SilentAudioDevice;
        engine::AudioDevice::install(std::unique_ptr<engine::AudioDevice>(device));
        std::filesystem::create_directories(tempDir() / "sounds");
        writeSound("tone.wav", toneWav(0.5f));
        writeSound("loop.wav", toneWav(2));
    }
    void writeSound(const std::string& name, const std::string& bytes) {
        std::ofstream(tempDir() / "sounds" / name, std::ios::binary) << bytes;
    }
    // Registers the text as the only scene and loads it at once. The lambda copies the text and
    // the shared assets because it is stored in the build list and may run after this function has
    // returned.
    void load(const std::string& objects) {
        auto assets = std::make_shared<engine::FolderAssets>(tempDir());
        std::string text = hogtest::sceneWith(objects);
        rt->scenes().setBuildList({{"Scenes/Audio", [text, assets] {
                                        return std::optional<engine::SceneSource>(
                                            engine::SceneSource{"audio.json", text, assets});
                                    }}});
        ASSERT_TRUE(rt->scenes().loadSceneNow(0));
    }
    engine::SilentAudioDevice* device = nullptr;
};

TEST_F(AudioSourceTest, MusicLoopsUntilStoppedAndEffectsEndWithTheirClip) {
    load(R"([{"name": "Music", "components": [
               {"type": "AudioSource", "clip": "loop.wav", "loop": true, "volume": 0.5}]},
             {"name": "Sfx", "components": [
               {"type": "AudioSource", "clip": "tone.wav", "playOnAwake": false}]}])");
    auto* music = findComponent<AudioSource>("Music");
    auto* sfx = findComponent<AudioSource>("Sfx");
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(sfx->isPlaying());
    sfx->play();
    // The clip lasts 0.5 seconds, so it still plays after 0.4 and has ended after 0.6 in total.
    // The 5 seconds that follow outlast the 2-second music clip, so music still playing proves
    // that it looped.
    stepSeconds(0.4f);
    EXPECT_TRUE(sfx->isPlaying());
    stepSeconds(0.2f);
    EXPECT_FALSE(sfx->isPlaying());
    stepSeconds(5);
    EXPECT_TRUE(music->isPlaying());
    music->stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(device->playing().empty());
}

// The source has no main clip, which one-shots do not need. Each sound's volume is the source
// volume times its own scale: 0.8 * 0.5 = 0.4 for the first, and 0.8 for the second, whose scale
// is left at the default.
TEST_F(AudioSourceTest, OneShotsPlayOverTheMainClipAndFollowTheSourceVolume) {
    load(R"([{"name": "Sfx", "components": [
               {"type": "AudioSource", "volume": 0.8, "playOnAwake": false}]}])");
    auto* sfx = findComponent<AudioSource>("Sfx");
    sfx->playOneShot("tone.wav", 0.5f);
    sfx->playOneShot("tone.wav");
    EXPECT_FALSE(sfx->isPlaying());  // one-shots are not the main sound
    ASSERT_EQ(device->playing().size(), 2u);
    EXPECT_FLOAT_EQ(device->playing()[0].volume, 0.4f);
    EXPECT_FLOAT_EQ(device->playing()[1].volume, 0.8f);
    sfx->volume = 0;  // the settings' sound switch, set every frame
    // The new volume must reach sounds that have already started, and the step gives the source
    // the chance to pass it on.
    step();
    EXPECT_FLOAT_EQ(device->playing()[0].volume, 0);
    EXPECT_FLOAT_EQ(device->playing()[1].volume, 0);
    find("Sfx")->setActive(false);
    EXPECT_TRUE(device->playing().empty());
}

// An object made in code has no scene file of its own, so a scene must be loaded first for the
// clip name to be found among that scene's assets.
TEST_F(AudioSourceTest, SourceAddedAtRunTimeUsesItsScenesSounds) {
    load(R"([{"name": "Trigger"}])");
    auto& object = rt->createObject("Made later");
    auto& source = object.addComponent<AudioSource>();
    source.clip = "tone.wav";
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioSourceTest, MissingOrDamagedClipsAreLoggedAndPlayNothing) {
    std::string truncated = toneWav(0.5f);
    // Cuts the samples but leaves the header, which still declares the full 8000 bytes of data, so
    // the file contradicts itself.
    truncated.resize(200);
    writeSound("truncated.wav", truncated);
    writeSound("text.wav", "hello, not a sound");
    std::string compressed = toneWav(0.1f);
    // Byte 20 is the low byte of the format tag, where 1 means plain PCM. The rest of the file
    // stays valid, so only the format can be the reason for refusing it.
    compressed[20] = 2;  // ADPCM
    writeSound("adpcm.wav", compressed);
    load(R"([{"name": "Sfx", "components": [{"type": "AudioSource", "playOnAwake": false}]}])");
    auto* sfx = findComponent<AudioSource>("Sfx");
    struct Case {
        const char* clip;
        const char* logged;
    } cases[] = {
        {"absent.wav", "Missing sound clip 'absent.wav'"},
        {"truncated.wav", "runs past the end"},
        {"text.wav", "not a RIFF WAVE file"},
        {"adpcm.wav", "compressed sample formats"},
        {"../tone.wav", "Refused asset name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        // Without this a message from an earlier clip could satisfy the search for the current
        // one.
        engine::Log::clear();
        sfx->clip = c.clip;
        sfx->play();
        // The main sound and one-shots are started by separate calls, so a bad clip is tried
        // through both and neither may leave a sound on the device.
        sfx->playOneShot(c.clip);
        EXPECT_FALSE(sfx->isPlaying());
        EXPECT_TRUE(device->playing().empty());
        bool found = false;
        for (const auto& e : engine::Log::entries())
            found = found || e.message.find(c.logged) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

// Reads real files from the build folder, so the sounds must have been generated before this test
// runs.
TEST(GeneratedSoundsTest, EveryClipIsAWavOfTheExpectedLength) {
    struct Case {
        const char* file;
        float minSeconds, maxSeconds;
    } cases[] = {{"music_loop.wav", 10, 40},
                 {"found.wav", 0.3f, 1.5f},
                 {"miss.wav", 0.1f, 1},
                 {"click.wav", 0.01f, 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(std::filesystem::path(HOG_BUILD_DIR) / "content/sounds" / c.file,
                         std::ios::binary);
        ASSERT_TRUE(in);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::string why;
        auto format = engine::readWavFormat(bytes, &why);
        ASSERT_TRUE(format) << why;
        EXPECT_GE(format->seconds(), c.minSeconds);
        EXPECT_LE(format->seconds(), c.maxSeconds);
        bool audible = false;
        // Samples start after the 44-byte header and are joined from two bytes, the low one first:
        // e9 03 gives 1001, just loud enough. The bound i + 1 guards against an odd last byte, and
        // the loop ends at the first loud sample. A silent file of the right length would pass the
        // checks above but fail here.
        for (size_t i = 44; i + 1 < bytes.size() && !audible; i += 2)
            audible =
                std::abs(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                              static_cast<uint8_t>(bytes[i + 1]) << 8)) > 1000;
        EXPECT_TRUE(audible);
    }
}

}  // namespace
