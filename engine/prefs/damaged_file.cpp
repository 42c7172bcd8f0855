#include "engine/prefs/damaged_file.h"

#include <array>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
    return std::filesystem::path(path.string() + suffix);
}

bool anyExists(const std::filesystem::path& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) ||
           std::filesystem::exists(withSuffix(base, "-wal"), ec) ||
           std::filesystem::exists(withSuffix(base, "-shm"), ec);
}

// A second damage within the same second gets "-2", "-3", ...
std::filesystem::path freeAsideName(const std::filesystem::path& path) {
    const std::string base = path.string() + ".damaged-" + utcTimestamp();
    std::filesystem::path candidate = base;
    for (int n = 2; anyExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

}  // namespace

std::optional<std::filesystem::path> moveAsideDamaged(const std::filesystem::path& path,
                                                      std::string* error) {
    const std::filesystem::path aside = freeAsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = withSuffix(path, companion);
        // A stale log left next to a fresh database would be replayed into it.
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, withSuffix(aside, companion), ec);
        if (ec) {
            if (error)
                *error =
                    "moved " + aside.string() + " but not its " + companion + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

}  // namespace engine
