/*
 * Opens SDL's audio output and plays clips on mixer channels. play() gets a decoded chunk from
 * chunkFor(), which decodes a clip once and keeps it, then returns a voice that packs the channel
 * with a running count. The other calls go through channelOf(), so a voice whose channel has since
 * been reused matches nothing and is ignored.
 */
#include "engine/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace engine {
namespace {

constexpr int kFrequency = 44100;
// Must not pass 256, since a voice keeps its channel in one byte.
constexpr int kChannels = 32;
constexpr int kChunkBytes = 1024;  // about 12 ms of latency

class SdlAudioDevice final : public AudioDevice {
public:
    SdlAudioDevice() : voiceOnChannel_(kChannels, 0) {}
    ~SdlAudioDevice() override {
        // Playing channels read the chunks' memory, so they are halted before the chunks are
        // freed.
        Mix_HaltChannel(-1);
        for (auto& [_, chunk] : chunks_) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    VoiceId play(std::shared_ptr<const AudioClip> clip, float volume, bool loop) override {
        Mix_Chunk* chunk = chunkFor(clip);
        if (!chunk) return 0;
        // Channel -1 takes the first free one; the last argument counts repeats, -1 meaning
        // without end.
        int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) {
            Log::warning("No free sound channel for '" + clip->name + "'");
            return 0;
        }
        Mix_Volume(channel, toMixer(volume));
        // The channel in the low byte, a count above it: a reused channel gets a new voice.
        VoiceId voice = (++plays_ << 8) | static_cast<VoiceId>(channel);
        // A first play on channel 3 gives 1 × 256 + 3 = 259. If the fifth play reuses that
        // channel, the table holds 1283 and 259 no longer matches. The count starts at 1, so no
        // voice is 0.
        voiceOnChannel_[static_cast<size_t>(channel)] = voice;
        return voice;
    }

    void stop(VoiceId voice) override {
        if (int channel = channelOf(voice); channel >= 0) Mix_HaltChannel(channel);
    }

    void setVolume(VoiceId voice, float volume) override {
        if (int channel = channelOf(voice); channel >= 0) Mix_Volume(channel, toMixer(volume));
    }

    bool isPlaying(VoiceId voice) const override {
        int channel = channelOf(voice);
        return channel >= 0 && Mix_Playing(channel);
    }

private:
    static int toMixer(float volume) {
        // MIX_MAX_VOLUME is 128, so 0.5 becomes 64.
        return static_cast<int>(std::lround(clamp01(volume) * MIX_MAX_VOLUME));
    }

    int channelOf(VoiceId voice) const {
        if (!voice) return -1;
        auto channel = static_cast<size_t>(voice & 0xff);
        return channel < voiceOnChannel_.size() && voiceOnChannel_[channel] == voice
                   ? static_cast<int>(channel)
                   : -1;
    }

    Mix_Chunk* chunkFor(const std::shared_ptr<const AudioClip>& clip) {
        if (!clip) return nullptr;
        if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
        SDL_RWops* rw =
            SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        // The 1 makes the mixer close rw, whether or not decoding succeeds.
        Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!chunk) {
            Log::error("Sound clip '" + clip->name + "' does not decode: " + Mix_GetError());
            return nullptr;
        }
        dropUnusedChunks();
        chunks_[clip] = chunk;  // holding the clip keeps its address unique
        return chunk;
    }

    // A chunk whose clip nobody else holds can be asked for no more; it goes once it is silent.
    void dropUnusedChunks() {
        std::erase_if(chunks_, [](const auto& entry) {
            // A count of 1 is the map's own reference.
            if (entry.first.use_count() > 1) return false;
            // Mix_GetChunk can still report the last chunk of a channel that has ended, so
            // Mix_Playing is asked first.
            for (int channel = 0; channel < kChannels; ++channel)
                if (Mix_Playing(channel) && Mix_GetChunk(channel) == entry.second) return false;
            Mix_FreeChunk(entry.second);
            return true;
        });
    }

    std::vector<VoiceId> voiceOnChannel_;
    std::map<std::shared_ptr<const AudioClip>, Mix_Chunk*> chunks_;
    VoiceId plays_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> openSdlAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::error(std::string("No audio output: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kChunkBytes) != 0) {
        Log::error(std::string("The mixer did not open: ") + Mix_GetError());
        // Undoes the subsystem start, as no device exists whose destructor would do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::make_unique<SdlAudioDevice>();
}

}  // namespace engine
