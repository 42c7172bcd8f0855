/*
 * Serves texts and decoded pictures from a folder; picture() reads its bytes through text(), so
 * one name check covers both, and decoded pictures stay in a map guarded by the mutex.
 */
#include "engine/scene/asset_source.h"

#include <fstream>
#include <sstream>

#include "engine/core/log.h"

namespace engine {

bool isContainedName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The <= lets a trailing slash yield one last empty part, so "a/" is refused like "a//b".
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == ".." || part.empty()) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> FolderAssets::text(std::string_view name) {
    if (!isContainedName(name)) {
        Log::error("Refused asset name '" + std::string(name) + "' in " + label());
        return std::nullopt;
    }
    std::ifstream in(root_ / std::string(name), std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::shared_ptr<const Bitmap> FolderAssets::picture(std::string_view name) {
    {
        // Held only for the map lookup, so reading and decoding one picture does not block other
        // threads.
        std::lock_guard lock(mutex_);
        if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    }
    auto bytes = text("pictures/" + std::string(name));
    // Failures are not remembered: a later call tries the file again.
    if (!bytes) {
        Log::error("Missing picture '" + std::string(name) + "' in " + label());
        return nullptr;
    }
    std::string why;
    auto image = decodePng({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()}, &why);
    if (!image) {
        Log::error("Picture '" + std::string(name) + "' in " + label() +
                   " does not decode: " + why);
        return nullptr;
    }
    auto shared = std::make_shared<const Bitmap>(std::move(*image));
    std::lock_guard lock(mutex_);
    // When two threads decode the same name, emplace keeps the first entry; the other caller still
    // gets its own copy.
    pictures_.emplace(std::string(name), shared);
    return shared;
}

}  // namespace engine
