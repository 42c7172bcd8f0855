/*
 * Keeps the context's one Device and implements the parts of Device that are the same for every
 * kind: the UTC text and the random ranges. Both range() forms draw from one generator, so each
 * draw shifts the numbers that follow.
 */
#include "engine/services/device.h"

#include <cmath>
#include <ctime>

#include "engine/core/context.h"
#include "engine/services/settable_device.h"

namespace engine {
namespace {

struct InstalledDevice {
    std::unique_ptr<Device> device;
};
std::unique_ptr<Device>& current() {
    return Context::current().get<InstalledDevice>().device;
}

}  // namespace

Device& device() {
    if (!current()) current() = std::make_unique<SettableDevice>();
    return *current();
}

void setDevice(std::unique_ptr<Device> device) {
    // Destroys the device before it, so references taken from device() earlier are dead after
    // this.
    current() = std::move(device);
}

std::string Device::utcIsoText() const {
    const double seconds = std::floor(utcSeconds());
    // From 1970 to the last year of four digits, the format's range.
    constexpr double kYear10000 = 253402300800;
    // Written as a negated test so that NaN, which fails every comparison, gives "" too.
    if (!(seconds >= 0 && seconds < kYear10000)) return "";
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm parts{};
    if (!gmtime_r(&whole, &parts)) return "";
    char text[32];
    const size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts);
    return std::string(text, length);
}

float Device::range(float min, float max) {
    const double unit = static_cast<double>(random_() - std::mt19937::min()) /
                        static_cast<double>(std::mt19937::max() - std::mt19937::min());
    return static_cast<float>(min + (static_cast<double>(max) - min) * unit);
}

int Device::range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // The distribution includes both ends, hence the - 1: range(0, 3) picks 0, 1 or 2.
    std::uniform_int_distribution<int64_t> pick(min, int64_t{maxExclusive} - 1);
    return static_cast<int>(pick(random_));
}

}  // namespace engine
