/*
 * Replaces real output with bookkeeping: play() records a voice with the time it would end, and
 * the other calls consult or edit that record. Nothing removes a voice at the moment it ends;
 * isPlaying() and playing() compare times, and a later play() clears out the finished ones.
 */
#include "engine/audio/silent_audio_device.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_clip.h"
#include "engine/scene/runtime.h"

namespace engine {

double SilentAudioDevice::now() {
    // Without a runtime the time stands at 0, so a clip longer than zero counts as playing until
    // it is stopped.
    return Runtime::exists() ? Runtime::current().clock().realtimeSinceStartup : 0;
}

VoiceId SilentAudioDevice::play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    if (!clip) return 0;
    std::erase_if(voices_,
                  [](const auto& v) { return !v.second.loop && v.second.endsAt <= now(); });
    VoiceId id = next_++;
    // Started at 10 s, a clip of 2.5 s gets endsAt 12.5 and counts as ended from exactly then on.
    voices_[id] = {clip->name, volume, loop, now() + clip->format.seconds()};
    return id;
}

void SilentAudioDevice::stop(VoiceId voice) {
    voices_.erase(voice);
}

void SilentAudioDevice::setVolume(VoiceId voice, float volume) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.volume = volume;
}

bool SilentAudioDevice::isPlaying(VoiceId voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && (it->second.loop || now() < it->second.endsAt);
}

std::vector<SilentAudioDevice::Voice> SilentAudioDevice::playing() const {
    std::vector<std::pair<VoiceId, Voice>> live;
    for (const auto& [id, voice] : voices_)
        if (isPlaying(id)) live.emplace_back(id, voice);
    // The map has no order, but ids only grow, so sorting by id puts the oldest first.
    std::sort(live.begin(), live.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Voice> out;
    for (auto& [_, voice] : live) out.push_back(std::move(voice));
    return out;
}

}  // namespace engine
