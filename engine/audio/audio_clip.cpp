/*
 * Loads WAV clips from an asset source and shares each one through a cache kept in the current
 * context. The key is the source's address and the clip name; an entry counts only while its weak
 * pointer still leads to that same source. Failures are logged and not cached, so a later call
 * tries again.
 */
#include "engine/audio/audio_clip.h"

#include <map>
#include <mutex>
#include <utility>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/asset_source.h"

namespace engine {
namespace {

struct CacheEntry {
    std::weak_ptr<AssetSource> source;  // an entry of a source that is gone is stale
    std::shared_ptr<const AudioClip> clip;
};

struct ClipCache {
    std::mutex mutex;
    std::map<std::pair<const AssetSource*, std::string>, CacheEntry> entries;
};

ClipCache& clipCache() {
    return Context::current().get<ClipCache>();
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::load(const std::shared_ptr<AssetSource>& source,
                                                 std::string_view name) {
    if (!source) {
        Log::error("Sound clip '" + std::string(name) + "' asked for by an object without assets");
        return nullptr;
    }
    ClipCache& cache = clipCache();
    // Held through reading and parsing too, so two threads asking for the same clip cannot both
    // load it.
    std::lock_guard lock(cache.mutex);
    std::pair<const AssetSource*, std::string> key(source.get(), name);
    if (auto it = cache.entries.find(key); it != cache.entries.end()) {
        // A new source can be allocated at a dead one's address; the old entry's lock() then
        // yields null, and the entry is dropped.
        if (it->second.source.lock() == source) return it->second.clip;
        cache.entries.erase(it);
    }
    auto bytes = source->text("sounds/" + std::string(name));
    if (!bytes) {
        Log::error("Missing sound clip '" + std::string(name) + "' in " + source->label());
        return nullptr;
    }
    std::string why;
    auto format = readWavFormat(*bytes, &why);
    if (!format) {
        Log::error("Sound clip '" + std::string(name) + "' in " + source->label() +
                   " is damaged: " + why);
        return nullptr;
    }
    auto clip =
        std::make_shared<const AudioClip>(AudioClip{key.second, std::move(*bytes), *format});
    // Entries of sources that are gone would hold their clips for good.
    std::erase_if(cache.entries, [](const auto& entry) { return entry.second.source.expired(); });
    cache.entries[key] = {source, clip};
    return clip;
}

}  // namespace engine
