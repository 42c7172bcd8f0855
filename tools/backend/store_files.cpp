/*
 * Turns a requested path into a file of the store in two stages: first the text alone is checked,
 * then the real location once symbolic links are resolved.
 */
#include "store_files.h"

#include <algorithm>
#include <system_error>

namespace hogbackend {
namespace {

namespace fs = std::filesystem;

bool plainRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\\') != std::string_view::npos) return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    // The <= lets a trailing slash produce one last empty segment: for "a/" start reaches 2, the
    // size, and the path is refused.
    while (start <= relative.size()) {
        const size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view segment = relative.substr(start, slash - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = slash + 1;
    }
    return true;
}

// Compares whole path components, so /store2 does not count as inside /store. Both paths must be
// canonical.
bool inside(const fs::path& root, const fs::path& candidate) {
    const auto [rootEnd, candidateEnd] =
        std::mismatch(root.begin(), root.end(), candidate.begin(), candidate.end());
    return rootEnd == root.end();
}

}  // namespace

std::optional<fs::path> resolveStoreFile(const fs::path& storeRoot, std::string_view relative) {
    if (!plainRelativePath(relative)) return std::nullopt;
    std::error_code ec;
    const fs::path root = fs::canonical(storeRoot, ec);
    if (ec) return std::nullopt;
    // Every link on the way is resolved, so the check below sees where the bytes really are.
    const fs::path target = fs::canonical(root / fs::path(relative), ec);
    if (ec || !inside(root, target) || !fs::is_regular_file(target, ec)) return std::nullopt;
    return target;
}

}  // namespace hogbackend
