#include "engine/services/desktop_device.h"

#include <ifaddrs.h>
#include <malloc.h>
#include <net/if.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>

#include "engine/core/log.h"

// GCC defines __SANITIZE_ADDRESS__ under AddressSanitizer; clang answers __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define HOG_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HOG_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(HOG_ADDRESS_SANITIZER)
// The sanitizer runtime's count of the bytes its allocator hands out.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace engine {
namespace {

constexpr size_t kIdLength = 32;  // hex digits: 128 random bits

bool validId(const std::string& text) {
    return text.size() == kIdLength && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

std::string makeId() {
    std::random_device entropy;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string id;
    for (size_t i = 0; i < kIdLength; ++i) id += kDigits[entropy() % 16];
    return id;
}

// The id of an earlier run; "" when the file is missing or holds anything else.
std::string readId(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return "";
    std::string text(kIdLength + 2, '\0');  // room for a line break, and one byte too many
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.ends_with('\n')) text.pop_back();
    return validId(text) ? text : "";
}

// Written aside and renamed, so a crash mid-write leaves the old file or the new one.
bool writeId(const std::filesystem::path& file, const std::string& id) {
    std::filesystem::path partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        if (!(out << id << '\n')) return false;
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    return !ec;
}

std::string loadOrMakeId(const std::filesystem::path& file) {
    if (std::string id = readId(file); !id.empty()) return id;
    std::error_code ec;
    if (std::filesystem::exists(file, ec))
        Log::warning("Device id file " + file.string() + " is damaged; a new id replaces it");
    std::string id = makeId();
    if (!writeId(file, id))
        Log::error("Device id file " + file.string() +
                   " cannot be written; the id will differ in the next run");
    return id;
}

// An interface other than loopback that is up, running and has an address.
bool hasActiveInterface() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool found = false;
    for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
        const bool usable = (i->ifa_flags & IFF_UP) && (i->ifa_flags & IFF_RUNNING) &&
                            !(i->ifa_flags & IFF_LOOPBACK);
        const bool addressed = i->ifa_addr && (i->ifa_addr->sa_family == AF_INET ||
                                               i->ifa_addr->sa_family == AF_INET6);
        found = usable && addressed;
    }
    freeifaddrs(list);
    return found;
}

}  // namespace

DesktopDevice::DesktopDevice(const std::filesystem::path& idFile, uint32_t seed,
                             std::unique_ptr<Haptics> haptics)
    : Device(seed), id_(loadOrMakeId(idFile)), haptics_(std::move(haptics)) {}

// Game code asks every frame; a scan of the interfaces costs tens of microseconds.
bool DesktopDevice::interfaceUp() const {
    const auto now = std::chrono::steady_clock::now();
    if (!scanned_ || now - *scanned_ >= kInterfaceScanInterval) {
        interfaceUp_ = hasActiveInterface();
        scanned_ = now;
    }
    return interfaceUp_;
}

Reachability DesktopDevice::reachability() const {
    return interfaceUp() ? Reachability::ViaLocalArea : Reachability::NotReachable;
}

bool DesktopDevice::anyNetworkInterface() const {
    return interfaceUp();
}

uint64_t DesktopDevice::systemMemoryBytes() const {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

uint64_t DesktopDevice::allocatedBytes() const {
#if defined(HOG_ADDRESS_SANITIZER)
    // The sanitizer's allocator stands in for malloc's, whose statistics then see no block.
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // small blocks in use, and blocks mapped on their own
#endif
}

void DesktopDevice::vibrate(int milliseconds) {
    if (milliseconds <= 0) return;
    if (haptics_ && haptics_->rumble(milliseconds)) return;
    Log::info("vibrate " + std::to_string(milliseconds) + " ms");
}

double DesktopDevice::utcSeconds() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

double DesktopDevice::realtimeSinceStartup() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
}

}  // namespace engine
