#pragma once
// An archive as the asset source of its scenes and templates: pictures by their name below
// "pictures/", texts by member name. Holds the archive, so its pictures outlive an unload.
#include <memory>

#include "engine/archive/archive.h"
#include "engine/scene/asset_source.h"

namespace engine {

class ArchiveAssets final : public AssetSource {
public:
    explicit ArchiveAssets(std::shared_ptr<const Archive> archive) : archive_(std::move(archive)) {}
    std::shared_ptr<const Image> picture(std::string_view name) override;
    std::optional<std::string> text(std::string_view name) override;
    std::string label() const override { return "archive " + archive_->name(); }

private:
    std::shared_ptr<const Archive> archive_;
};

}  // namespace engine
