#pragma once
// An archive as the asset source of its scenes and templates: pictures by their name below
// "pictures/", texts by member name. Holds the archive, so its pictures outlive an unload.
// of() hands out one source per archive while any is held: the caches keyed by source (the
// sound clips, the textures) then keep one copy for every template made from it.
#include <memory>

#include "engine/archive/archive.h"
#include "engine/scene/asset_source.h"

namespace engine {

class ArchiveAssets final : public AssetSource {
public:
    explicit ArchiveAssets(std::shared_ptr<const Archive> archive) : archive_(std::move(archive)) {}
    // The archive's source in the current context, made when none is held.
    static std::shared_ptr<ArchiveAssets> of(const std::shared_ptr<const Archive>& archive);
    std::shared_ptr<const Bitmap> picture(std::string_view name) override;
    std::optional<std::string> text(std::string_view name) override;
    std::string label() const override { return "archive " + archive_->name(); }

private:
    std::shared_ptr<const Archive> archive_;
};

}  // namespace engine
