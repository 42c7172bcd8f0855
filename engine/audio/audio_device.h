#pragma once
// Where sounds go: the mixer in a window, the silent device in headless runs and tests.
// One device per process; main thread only.
#include <cstdint>
#include <memory>

namespace engine {

struct AudioClip;

using VoiceId = uint64_t;  // 0 names no voice

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Starts the clip at a volume in [0, 1]; 0 when it cannot be played.
    virtual VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) = 0;
    virtual void stop(VoiceId voice) = 0;
    virtual void setVolume(VoiceId voice, float volume) = 0;
    // False once a voice ended, was stopped or lost its channel to a newer one.
    virtual bool isPlaying(VoiceId voice) const = 0;

    // The installed device, or a silent one when none is.
    static AudioDevice& current();
    // Replaces the device; nullptr goes back to a silent one.
    static void install(std::unique_ptr<AudioDevice> device);
};

}  // namespace engine
