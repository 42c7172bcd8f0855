#pragma once
// Plays nothing, but keeps every voice for as long as its clip would last on the runtime's
// real clock (the virtual clock in headless runs), so the components behave as with sound.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class SilentAudioDevice final : public AudioDevice {
public:
    struct Voice {
        std::string clip;
        float volume = 1;
        bool loop = false;
        double endsAt = 0;  // seconds on the real clock
    };

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override;
    void stop(VoiceId voice) override;
    void setVolume(VoiceId voice, float volume) override;
    bool isPlaying(VoiceId voice) const override;

    // The voices still sounding, oldest first.
    std::vector<Voice> playing() const;

private:
    static double now();
    VoiceId next_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
