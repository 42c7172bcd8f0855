#pragma once
// A device whose every fact a test sets, and which records each vibration instead of making
// one. Also the process's device until a run sets its own.
#include <vector>

#include "engine/services/device.h"

namespace engine {

struct DeviceFacts {
    Reachability reachability = Reachability::NotReachable;
    bool anyNetworkInterface = false;
    std::string uniqueId = "settable-device";
    uint64_t systemMemoryBytes = uint64_t{4} << 30;
    uint64_t allocatedBytes = uint64_t{64} << 20;
    double utcSeconds = 1700000000;  // 2023-11-14T22:13:20Z
    double realtimeSinceStartup = 0;
};

class SettableDevice final : public Device {
public:
    static constexpr uint32_t kDefaultSeed = 1;
    explicit SettableDevice(uint32_t seed = kDefaultSeed) : Device(seed) {}

    DeviceFacts facts;
    std::vector<int> vibrations;  // milliseconds of each vibrate() call, oldest first

    Reachability reachability() const override { return facts.reachability; }
    bool anyNetworkInterface() const override { return facts.anyNetworkInterface; }
    std::string uniqueId() const override { return facts.uniqueId; }
    uint64_t systemMemoryBytes() const override { return facts.systemMemoryBytes; }
    uint64_t allocatedBytes() const override { return facts.allocatedBytes; }
    void vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    double utcSeconds() const override { return facts.utcSeconds; }
    double realtimeSinceStartup() const override { return facts.realtimeSinceStartup; }
};

}  // namespace engine
