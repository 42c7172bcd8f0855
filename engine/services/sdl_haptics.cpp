/*
 * Searches SDL's haptic devices for the first that can rumble and wraps it as a Haptics. The
 * wrapper owns the open device and one initialisation of the haptic subsystem; a search that finds
 * nothing gives both back itself.
 */
#include "engine/services/sdl_haptics.h"

#include <SDL.h>

#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

class SdlHaptics final : public Haptics {
public:
    explicit SdlHaptics(SDL_Haptic* haptic) : haptic_(haptic) {}
    ~SdlHaptics() override {
        // The device must be closed while its subsystem is still running.
        SDL_HapticClose(haptic_);
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    }
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    bool rumble(int milliseconds) override {
        // Plays at full strength. The length must not be negative, since the cast would turn -1
        // into 4294967295.
        return SDL_HapticRumblePlay(haptic_, 1.0f, static_cast<Uint32>(milliseconds)) == 0;
    }

private:
    SDL_Haptic* haptic_;
};

SDL_Haptic* openRumble(int index) {
    SDL_Haptic* haptic = SDL_HapticOpen(index);
    if (!haptic) return nullptr;
    if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0)
        return haptic;
    SDL_HapticClose(haptic);
    return nullptr;
}

}  // namespace

std::unique_ptr<Haptics> openSdlHaptics() {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::info(std::string("No haptics: ") + SDL_GetError());
        return nullptr;
    }
    for (int i = 0; i < SDL_NumHaptics(); ++i)
        if (SDL_Haptic* haptic = openRumble(i)) return std::make_unique<SdlHaptics>(haptic);
    // Balances the SDL_InitSubSystem above; on success the wrapper's destructor does this instead.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

}  // namespace engine
