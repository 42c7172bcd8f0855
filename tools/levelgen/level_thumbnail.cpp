/*
 * Draws a small picture of a whole level and reads a folder of such pictures back as raw PNG
 * bytes. Rendering goes through the scene preview at a larger scale and is then shrunk to the
 * thumbnail width. Loading takes the level number from each file name and skips names that don't
 * fit; the bytes are not decoded here.
 */
#include "tools/levelgen/level_thumbnail.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/picture_ops.h"
#include "tools/levelgen/scene_preview.h"

namespace levelgen {

namespace {

// Four times the thumbnail's resolution, so the area-averaged shrink smooths the sprites.
constexpr float kRenderPixelsPerUnit = 32;

// n of "level<n>.png" (1 to 9999, no leading zero); nothing for any other name.
std::optional<int> levelNumberOf(const std::string& file) {
    constexpr std::string_view prefix = "level", suffix = ".png";
    if (!file.starts_with(prefix) || !file.ends_with(suffix)) return std::nullopt;
    // The prefix and suffix can't overlap, so the length never goes below zero; "level12.png"
    // leaves "12" and "level.png" leaves nothing.
    const std::string digits =
        file.substr(prefix.size(), file.size() - prefix.size() - suffix.size());
    // At most four digits keeps stoi in range, and refusing "level07.png" leaves each number a
    // single accepted spelling.
    if (digits.empty() || digits.size() > 4 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoi(digits);
}

}  // namespace

engine::Bitmap renderThumbnail(const LevelArt& art, const SceneLayout& layout) {
    return resizeToFit(renderPreview(art, layout, kRenderPixelsPerUnit, false), kThumbnailWidth);
}

std::string thumbnailPicture(int levelNumber) {
    return "thumbs/level" + std::to_string(levelNumber) + ".png";
}

std::vector<LevelThumbnail> loadThumbnails(const std::string& folder) {
    namespace fs = std::filesystem;
    std::vector<LevelThumbnail> thumbnails;
    std::error_code error;
    // If the folder can't be opened, the loop runs zero times and the check after it throws.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::optional<int> number = levelNumberOf(entry.path().filename().string());
        if (!number) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        // A failed open sets failbit without eofbit, so it throws here rather than adding an empty
        // picture.
        if (!in && !in.eof()) throw ContentError(entry.path().string() + ": cannot read");
        thumbnails.push_back({*number, std::move(bytes)});
    }
    if (error)
        throw ContentError(folder + ": cannot list the thumbnails (" + error.message() + ")");
    // Directory order varies between machines; archives must not.
    std::sort(thumbnails.begin(), thumbnails.end(),
              [](const auto& a, const auto& b) { return a.levelNumber < b.levelNumber; });
    return thumbnails;
}

}  // namespace levelgen
