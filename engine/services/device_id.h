#pragma once
// The device's analytics id: 32 hex digits made at random the first time a data folder is used
// and kept there in `device-id`, so every run on that folder reports as the same device. A file
// that does not hold such an id (damaged, edited) is logged and replaced by a new one; a folder
// that cannot be written gives an id for this run only.
#include <filesystem>
#include <string>

namespace engine {

inline constexpr const char* kDeviceIdFileName = "device-id";

std::string deviceIdOf(const std::filesystem::path& dataDir);

}  // namespace engine
