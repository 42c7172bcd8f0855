#pragma once
// A rumble motor, for the desktop device's vibration (SDL's haptics in a window run).
namespace engine {

class Haptics {
public:
    virtual ~Haptics() = default;
    // False when the motor did not run.
    virtual bool rumble(int milliseconds) = 0;
};

}  // namespace engine
