/*
 * Answers for the host during a run: reachability comes from the script's switch, while time comes
 * from the runtime or the set clock and falls back to the wrapped device.
 */
#include "app/run_device.h"

#include "engine/net/http.h"
#include "engine/scene/runtime.h"

namespace app {
namespace {

double gameTime() {
    return engine::Runtime::exists() ? engine::Runtime::current().clock().time : 0;
}

}  // namespace

RunDevice::RunDevice(std::unique_ptr<engine::Device> inner, uint32_t seed)
    : Device(seed), inner_(std::move(inner)) {}

void RunDevice::setNetworkOn(bool on) {
    networkOn_ = on;
    engine::setNetworkOn(on);
}

void RunDevice::setClock(double utcSeconds) {
    // Keeps the offset, not the time: setClock(1000) at game time 20 stores 980, so utcSeconds
    // returns 1005 at game time 25.
    clockAtGameTimeZero_ = utcSeconds - gameTime();
}

RunDevice* RunDevice::current() {
    return dynamic_cast<RunDevice*>(&engine::device());
}

engine::Reachability RunDevice::reachability() const {
    return networkOn_ ? engine::Reachability::ViaLocalArea : engine::Reachability::NotReachable;
}

double RunDevice::utcSeconds() const {
    return clockAtGameTimeZero_ ? *clockAtGameTimeZero_ + gameTime() : inner_->utcSeconds();
}

double RunDevice::realtimeSinceStartup() const {
    return engine::Runtime::exists() ? engine::Runtime::current().clock().realtimeSinceStartup
                                     : inner_->realtimeSinceStartup();
}

}  // namespace app
