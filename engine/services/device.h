#pragma once
// Facts about the device the game runs on and the few services it offers: reachability,
// identity, memory, vibration, random numbers and clocks. Game code reads them through
// engine::device(); a run sets the desktop device, tests a SettableDevice.
#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace engine {

enum class Reachability {
    NotReachable,
    ViaCarrier,    // a mobile data network
    ViaLocalArea,  // Wi-Fi or a cable
};

class Device {
public:
    explicit Device(uint32_t seed) : random_(seed) {}
    virtual ~Device() = default;
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    virtual Reachability reachability() const = 0;
    virtual bool anyNetworkInterface() const = 0;
    // Stable across runs of the game on this device.
    virtual std::string uniqueId() const = 0;
    virtual uint64_t systemMemoryBytes() const = 0;
    // Heap bytes the process holds now.
    virtual uint64_t allocatedBytes() const = 0;
    virtual void vibrate(int milliseconds) = 0;
    // Seconds since 1970-01-01 00:00 UTC.
    virtual double utcSeconds() const = 0;
    // Seconds since the device object was made, on the host's clock.
    virtual double realtimeSinceStartup() const = 0;

    bool networkReachable() const { return reachability() != Reachability::NotReachable; }
    // utcSeconds() as "2024-05-01T12:30:00Z", whole seconds; "" before 1970 or after 9999.
    std::string utcIsoText() const;

    // Uniform in [min, max], both ends included.
    float range(float min, float max);
    // Uniform in [min, maxExclusive); min when the range is empty.
    int range(int min, int maxExclusive);
    void reseed(uint32_t seed) { random_.seed(seed); }

private:
    std::mt19937 random_;
};

// The process's device. Until one is set it is a SettableDevice with its defaults (offline).
Device& device();
// Takes ownership; nullptr goes back to the default.
void setDevice(std::unique_ptr<Device> device);

}  // namespace engine
