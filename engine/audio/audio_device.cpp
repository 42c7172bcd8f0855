/*
 * Keeps the installed device in the current context, starting with a silent one and putting a
 * silent one back for nullptr, so current() has a device to dereference.
 */
#include "engine/audio/audio_device.h"

#include "engine/audio/silent_audio_device.h"
#include "engine/core/context.h"

namespace engine {
namespace {
struct InstalledDevice {
    std::unique_ptr<AudioDevice> device = std::make_unique<SilentAudioDevice>();
};
std::unique_ptr<AudioDevice>& installed() {
    return Context::current().get<InstalledDevice>().device;
}
}  // namespace

AudioDevice& AudioDevice::current() {
    return *installed();
}

void AudioDevice::install(std::unique_ptr<AudioDevice> device) {
    // The assignment destroys the replaced device, so a reference from current() must not be kept
    // across it.
    installed() = device ? std::move(device) : std::make_unique<SilentAudioDevice>();
}

}  // namespace engine
