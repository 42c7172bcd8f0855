/*
 * Keeps the context's list of loaded archives and its read limits behind one mutex. load() reads
 * the file with a copy of the limits, then checks the name and appends to the list in one locked
 * step. The find functions scan that list in load order and hand out shared pointers, so an
 * archive found stays usable after it is unloaded.
 */
#include "engine/archive/archive_loader.h"

#include <algorithm>
#include <mutex>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct LoaderState {
    std::mutex mutex;
    std::vector<std::shared_ptr<const Archive>> archives;
    ArchiveLimits limits;
};

LoaderState& loaderState() {
    return Context::current().get<LoaderState>();
}

// The match runs with the mutex held, and the mutex is not recursive, so it must not call back
// into ArchiveLoader.
template <typename Match>
std::shared_ptr<const Archive> findFirst(Match match) {
    auto& s = loaderState();
    std::lock_guard lock(s.mutex);
    auto it = std::find_if(s.archives.begin(), s.archives.end(),
                           [&](const auto& archive) { return match(*archive); });
    return it == s.archives.end() ? nullptr : *it;
}

// The caller must already hold the mutex; this does not take it.
bool isLoadedLocked(const LoaderState& s, const std::string& name) {
    return std::any_of(s.archives.begin(), s.archives.end(),
                       [&](const auto& archive) { return archive->name() == name; });
}

}  // namespace

ArchiveLoadResult ArchiveLoader::load(const std::string& path) {
    // Read outside the lock: decoding takes tens of milliseconds and lookups must not wait.
    ArchiveLoadResult result = readArchive(path, limits());
    if (result) {
        auto& s = loaderState();
        std::lock_guard lock(s.mutex);
        // Checked under the lock that also covers push_back, so two threads loading archives of
        // one name cannot both add theirs.
        if (isLoadedLocked(s, result.archive->name())) {
            result.error = "Archive '" + path + "' refused: an archive named '" +
                           result.archive->name() + "' is already loaded";
            result.archive = nullptr;
        } else {
            s.archives.push_back(result.archive);
        }
    }
    if (!result) Log::error(result.error);
    return result;
}

std::vector<std::shared_ptr<const Archive>> ArchiveLoader::loaded() {
    std::lock_guard lock(loaderState().mutex);
    // The copy is made before the lock is released, so the caller can walk it while other threads
    // load or unload.
    return loaderState().archives;
}

std::shared_ptr<const Archive> ArchiveLoader::find(std::string_view name) {
    return findFirst([&](const Archive& archive) { return archive.name() == name; });
}

std::shared_ptr<const Archive> ArchiveLoader::findScene(std::string_view path) {
    return findFirst([&](const Archive& archive) { return archive.hasScene(path); });
}

std::shared_ptr<const Archive> ArchiveLoader::findTemplate(std::string_view name) {
    return findFirst([&](const Archive& archive) { return archive.hasTemplate(name); });
}

bool ArchiveLoader::unload(std::string_view name) {
    auto& s = loaderState();
    std::lock_guard lock(s.mutex);
    return std::erase_if(s.archives, [&](const auto& archive) { return archive->name() == name; }) >
           0;
}

void ArchiveLoader::unloadAll() {
    std::lock_guard lock(loaderState().mutex);
    loaderState().archives.clear();
}

void ArchiveLoader::setLimits(const ArchiveLimits& limits) {
    std::lock_guard lock(loaderState().mutex);
    loaderState().limits = limits;
}

ArchiveLimits ArchiveLoader::limits() {
    std::lock_guard lock(loaderState().mutex);
    return loaderState().limits;
}

}  // namespace engine
