#pragma once
// The device on a desktop: the network from the machine's interfaces (a cable or Wi-Fi, never a
// carrier), an id made once and kept in a file, memory from the system and the allocator, and
// vibration through a rumble motor when there is one, else a line in the log.
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/services/device.h"
#include "engine/services/haptics.h"

namespace engine {

class DesktopDevice final : public Device {
public:
    // idFile keeps the id between runs (<data>/device-id); a missing or damaged file gets a new
    // id. haptics may be null.
    DesktopDevice(const std::filesystem::path& idFile, uint32_t seed,
                  std::unique_ptr<Haptics> haptics);

    Reachability reachability() const override;
    bool anyNetworkInterface() const override;
    std::string uniqueId() const override { return id_; }
    uint64_t systemMemoryBytes() const override;
    uint64_t allocatedBytes() const override;
    void vibrate(int milliseconds) override;
    double utcSeconds() const override;
    double realtimeSinceStartup() const override;

private:
    // A cable or Wi-Fi that comes or goes is seen within this time.
    static constexpr std::chrono::seconds kInterfaceScanInterval{1};
    bool interfaceUp() const;

    std::string id_;
    std::unique_ptr<Haptics> haptics_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    mutable std::optional<std::chrono::steady_clock::time_point> scanned_;
    mutable bool interfaceUp_ = false;
};

}  // namespace engine
