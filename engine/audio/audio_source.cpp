/*
 * Turns a component's settings into voices on the current audio device. play() and playOneShot()
 * look the clip up, start it and keep the voice number; stop() ends them all. lateUpdate() passes
 * a changed volume on to the main voice and to each one-shot, using the scale stored with it.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/modules.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioSource::clipNamed(const std::string& name) const {
    // Objects made at run time have no file of their own: they use their scene's.
    const auto& own = gameObject().assets();
    Scene* scene = gameObject().scene();
    // With neither own assets nor a scene, the null source goes to load(), which logs and returns
    // null.
    return AudioClip::load(own || !scene ? own : scene->assets, name);
}

void AudioSource::play() {
    AudioDevice& device = AudioDevice::current();
    device.stop(main_);
    main_ = 0;
    if (clip.empty()) return;
    // Kept unclamped, as lateUpdate() compares it with the raw field.
    appliedVolume_ = volume;
    main_ = device.play(clipNamed(clip), clamp01(volume), loop);
}

void AudioSource::stop() {
    AudioDevice& device = AudioDevice::current();
    device.stop(main_);
    main_ = 0;
    for (const OneShot& shot : oneShots_) device.stop(shot.voice);
    oneShots_.clear();
}

bool AudioSource::isPlaying() const {
    return main_ && AudioDevice::current().isPlaying(main_);
}

void AudioSource::playOneShot(const std::string& clipName, float volumeScale) {
    if (clipName.empty()) return;
    AudioDevice& device = AudioDevice::current();
    // Ended one-shots are cleared out here, so the list does not grow with every sound played.
    std::erase_if(oneShots_, [&](const OneShot& s) { return !device.isPlaying(s.voice); });
    if (VoiceId voice = device.play(clipNamed(clipName), clamp01(volume * volumeScale), false))
        oneShots_.push_back({voice, volumeScale});
}

void AudioSource::onEnable() {
    if (playOnAwake) play();
}

void AudioSource::onDisable() {
    stop();
}

void AudioSource::lateUpdate() {
    if (volume == appliedVolume_) return;
    appliedVolume_ = volume;
    AudioDevice& device = AudioDevice::current();
    device.setVolume(main_, clamp01(volume));
    // A shot started with scale 0.5 goes to 0.2 when volume drops to 0.4.
    for (const OneShot& shot : oneShots_)
        device.setVolume(shot.voice, clamp01(volume * shot.volumeScale));
}

void AudioSource::reflect(Fields& f) {
    f.field("clip", clip)
        .field("volume", volume)
        .field("loop", loop)
        .field("playOnAwake", playOnAwake)
        .method("Play", &AudioSource::play)
        .method("Stop", &AudioSource::stop);
}

const Module audioModule{"audio", [] { ComponentRegistry::add<AudioSource>("AudioSource"); }};

// Names the main clip only; clips given to playOneShot() do not appear.
void AudioSource::nameAssets(AssetNames& names) const {
    if (!clip.empty()) names.sounds.push_back(clip);
}

}  // namespace engine
