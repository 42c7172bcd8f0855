#pragma once
// Where the pictures and texts a scene or template names come from: a built-in folder or an
// archive. Picture names are relative to the source's pictures/ folder ("bell.png"); text names
// to its root ("anims/holder0.json"). A name that would leave the source is refused.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/bitmap.h"

namespace engine {

class AssetSource {
public:
    virtual ~AssetSource() = default;
    // Decoded picture, or nullptr (after logging why) when it is missing or broken.
    virtual std::shared_ptr<const Bitmap> picture(std::string_view name) = 0;
    virtual std::optional<std::string> text(std::string_view name) = 0;
    // Names the source in messages: a folder path or an archive name.
    virtual std::string label() const = 0;
};

// True for a relative name that stays inside its source: no "..", no root, no backslash.
bool isContainedName(std::string_view name);

class FolderAssets final : public AssetSource {
public:
    explicit FolderAssets(std::filesystem::path root) : root_(std::move(root)) {}
    std::shared_ptr<const Bitmap> picture(std::string_view name) override;
    std::optional<std::string> text(std::string_view name) override;
    std::string label() const override { return root_.string(); }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<const Bitmap>, std::less<>> pictures_;
};

}  // namespace engine
