#pragma once
// The store folder's files as /storage/ serves them. A request names a path under the folder;
// nothing outside it is ever served: "..", ".", empty segments, absolute paths and backslashes
// are refused, and a symbolic link is followed only when it stays inside the folder.
#include <filesystem>
#include <optional>
#include <string_view>

namespace hogbackend {

// The regular file `relative` names under `storeRoot`, or nothing.
std::optional<std::filesystem::path> resolveStoreFile(const std::filesystem::path& storeRoot,
                                                      std::string_view relative);

}  // namespace hogbackend
