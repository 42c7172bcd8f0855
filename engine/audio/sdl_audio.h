#pragma once
// The mixer device (SDL2_mixer) for windowed runs: 32 channels at 44.1 kHz stereo.
#include <memory>

#include "engine/audio/audio_device.h"

namespace engine {

// Opens the system's audio output; nullptr, after logging why, when there is none (the app
// then keeps the silent device). Install the result with AudioDevice::install, and install
// nullptr before SDL shuts down.
std::unique_ptr<AudioDevice> openSdlAudioDevice();

}  // namespace engine
