#pragma once
// A sound player on an object: one main clip (music, or a sound started with play()) and any
// number of one-shots over it. Clips are looked up by name in the object's assets (its file's
// built-in folder or archive). A change of volume reaches the sounds already playing.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_device.h"
#include "engine/scene/component.h"

namespace engine {

struct AudioClip;

class AudioSource final : public Component {
public:
    std::string clip;  // name under "sounds/", e.g. "found.wav"
    float volume = 1;  // 0 to 1
    bool loop = false;
    bool playOnAwake = true;  // starts the clip each time the source is enabled

    // Starts the clip from its beginning, replacing the main sound that plays.
    void play();
    // Stops the main sound and the one-shots.
    void stop();
    // The main sound is playing; one-shots do not count.
    bool isPlaying() const;
    // Plays a clip once at volume × volumeScale, leaving the main sound alone.
    void playOneShot(const std::string& clipName, float volumeScale = 1);

    void onEnable() override;
    void onDisable() override;
    void lateUpdate() override;
    void reflect(Fields& f) override;
    void nameAssets(AssetNames& names) const override;

private:
    struct OneShot {
        VoiceId voice;
        float volumeScale;
    };
    std::shared_ptr<const AudioClip> clipNamed(const std::string& name) const;

    VoiceId main_ = 0;
    std::vector<OneShot> oneShots_;
    float appliedVolume_ = 1;
};

}  // namespace engine
