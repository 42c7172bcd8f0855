#include "engine/audio/audio_device.h"

#include "engine/audio/silent_audio_device.h"

namespace engine {
namespace {
std::unique_ptr<AudioDevice>& installed() {
    static std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
    return device;
}
}  // namespace

AudioDevice& AudioDevice::current() {
    return *installed();
}

void AudioDevice::install(std::unique_ptr<AudioDevice> device) {
    installed() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

}  // namespace engine
