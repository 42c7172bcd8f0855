#pragma once
// Reading a small file that came from outside (a settings file, a service's answer on disk):
// only a regular file is opened, so a pipe or /dev/zero cannot stall the caller, and a file
// above the cap is refused rather than read into memory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

enum class SmallFileProblem { None, Missing, NotRegular, Unreadable, TooLarge };

// The file's bytes, or nothing with *problem saying why.
std::optional<std::string> readSmallFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                         SmallFileProblem* problem);

}  // namespace engine
