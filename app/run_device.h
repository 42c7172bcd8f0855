#pragma once
// The device of a run: the desktop device, with the network and the UTC clock under the
// script's control. Reachability is on unless a script says `network off` (the backend of a
// desktop run is on loopback, so the machine's interfaces do not decide it). The UTC clock is the
// host's, or starts from --clock / `clock` and moves with game time. Real time since start-up is
// the runtime's real clock, which a headless run keeps virtual so that its numbers repeat.
#include <memory>
#include <optional>

#include "engine/services/device.h"

namespace app {

class RunDevice final : public engine::Device {
public:
    RunDevice(std::unique_ptr<engine::Device> inner, uint32_t seed);

    // Off cuts every HTTP request as well, as a device without a network has none.
    void setNetworkOn(bool on);
    // The UTC clock reads `utcSeconds` now and moves on with game time from here.
    void setClock(double utcSeconds);

    // The current run's device when it is one, else nullptr.
    static RunDevice* current();

    engine::Reachability reachability() const override;
    bool anyNetworkInterface() const override { return networkOn_; }
    std::string uniqueId() const override { return inner_->uniqueId(); }
    uint64_t systemMemoryBytes() const override { return inner_->systemMemoryBytes(); }
    uint64_t allocatedBytes() const override { return inner_->allocatedBytes(); }
    void vibrate(int milliseconds) override { inner_->vibrate(milliseconds); }
    double utcSeconds() const override;
    double realtimeSinceStartup() const override;

private:
    std::unique_ptr<engine::Device> inner_;
    bool networkOn_ = true;
    std::optional<double> clockAtGameTimeZero_;  // set by setClock
};

}  // namespace app
