/*
 * Serves pictures and texts out of one archive. A missing picture is logged as an error, while a
 * missing text just gives nullopt.
 */
#include "app/archive_assets.h"

#include "engine/core/log.h"

namespace app {

std::shared_ptr<const engine::Image> ArchiveAssets::picture(std::string_view name) {
    auto image = archive_->picture(name);
    if (!image) engine::Log::error("Missing picture '" + std::string(name) + "' in " + label());
    return image;
}

std::optional<std::string> ArchiveAssets::text(std::string_view name) {
    if (const std::string* member = archive_->memberText(name)) return *member;
    return std::nullopt;
}

}  // namespace app
