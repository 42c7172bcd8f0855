/*
 * Serves an archive's pictures and texts to its scenes and templates, and keeps a table in the
 * current context from each archive to its live source. of() reuses that source while somebody
 * holds it and makes a new one otherwise.
 */
#include "engine/archive/archive_assets.h"

#include <map>
#include <mutex>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {
namespace {

struct HeldSources {
    std::mutex mutex;
    // Weak, so the table does not keep a source, or the archive it holds, alive.
    std::map<const Archive*, std::weak_ptr<ArchiveAssets>> byArchive;
};

}  // namespace

// A held source holds its archive, so an archive's address names one archive while its entry
// can still be locked.
std::shared_ptr<ArchiveAssets> ArchiveAssets::of(const std::shared_ptr<const Archive>& archive) {
    HeldSources& held = Context::current().get<HeldSources>();
    std::lock_guard lock(held.mutex);
    std::erase_if(held.byArchive, [](const auto& entry) { return entry.second.expired(); });
    std::weak_ptr<ArchiveAssets>& entry = held.byArchive[archive.get()];
    auto assets = entry.lock();
    // Made and stored under the same lock, so two threads asking at once get the same source.
    if (!assets) {
        assets = std::make_shared<ArchiveAssets>(archive);
        entry = assets;
    }
    return assets;
}

std::shared_ptr<const Bitmap> ArchiveAssets::picture(std::string_view name) {
    auto image = archive_->picture(name);
    if (!image) Log::error("Missing picture '" + std::string(name) + "' in " + label());
    return image;
}

std::optional<std::string> ArchiveAssets::text(std::string_view name) {
    if (const std::string* member = archive_->memberText(name)) return *member;
    return std::nullopt;
}

}  // namespace engine
