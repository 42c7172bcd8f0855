/*
 * Serves picture and text requests from one archive; a missing picture is logged as an error with
 * the archive's label, while a missing text just yields nullopt.
 */
#include "engine/archive/archive_assets.h"

#include "engine/core/log.h"

namespace engine {

std::shared_ptr<const Image> ArchiveAssets::picture(std::string_view name) {
    auto image = archive_->picture(name);
    if (!image) Log::error("Missing picture '" + std::string(name) + "' in " + label());
    return image;
}

std::optional<std::string> ArchiveAssets::text(std::string_view name) {
    if (const std::string* member = archive_->memberText(name)) return *member;
    return std::nullopt;
}

}  // namespace engine
