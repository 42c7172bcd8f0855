#include "tools/levelgen/level_thumbnail.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/scene_preview.h"

namespace levelgen {

namespace {

// Four times the thumbnail's resolution, so the area-averaged shrink smooths the sprites.
constexpr float kRenderPixelsPerUnit = 32;

}  // namespace

engine::Image renderThumbnail(const LevelArt& art, const SceneLayout& layout) {
    return resizeToFit(renderPreview(art, layout, kRenderPixelsPerUnit, false), kThumbnailWidth);
}

std::string thumbnailPicture(int levelNumber) {
    return "thumbs/level" + std::to_string(levelNumber) + ".png";
}

std::vector<LevelThumbnail> loadThumbnails(const std::string& folder) {
    namespace fs = std::filesystem;
    static const std::regex name(R"(level([1-9][0-9]{0,3})\.png)");
    std::vector<LevelThumbnail> thumbnails;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        std::smatch match;
        const std::string file = entry.path().filename().string();
        if (!std::regex_match(file, match, name)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        if (!in && !in.eof()) throw ContentError(entry.path().string() + ": cannot read");
        thumbnails.push_back({std::stoi(match[1].str()), std::move(bytes)});
    }
    if (error)
        throw ContentError(folder + ": cannot list the thumbnails (" + error.message() + ")");
    // Directory order varies between machines; archives must not.
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](const auto& a, const auto& b) { return a.levelNumber < b.levelNumber; });
    return thumbnails;
}

}  // namespace levelgen
