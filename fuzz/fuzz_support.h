#pragma once
// What the fuzz targets share: the input as text, a quiet process, an asset source held in
// memory, and a scratch file for the loaders that read a path.
#include <unistd.h>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "engine/core/bitmap.h"
#include "engine/core/log.h"
#include "engine/scene/asset_source.h"

namespace fuzz {

inline std::string asText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// The log goes nowhere and its capture list is emptied, so a long run neither floods the terminal
// nor grows without end. Called before each input.
inline void quietLog() {
    engine::Log::setStderr(false);
    engine::Log::clear();
}

// Every picture name gives the same 64 x 64 picture, so rectangles are checked against a real
// size; texts are looked up by name.
class MemoryAssets final : public engine::AssetSource {
public:
    static constexpr int kPictureSize = 64;

    std::map<std::string, std::string, std::less<>> texts;

    std::shared_ptr<const engine::Bitmap> picture(std::string_view) override { return picture_; }
    std::optional<std::string> text(std::string_view name) override {
        auto it = texts.find(name);
        if (it == texts.end()) return std::nullopt;
        return it->second;
    }
    std::string label() const override { return "fuzz assets"; }

private:
    std::shared_ptr<const engine::Bitmap> picture_ =
        std::make_shared<const engine::Bitmap>(kPictureSize, kPictureSize);
};

// A file of this process in the temporary folder, rewritten for each input and removed at exit.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name)
        : path_(std::filesystem::temp_directory_path() /
                ("hog-fuzz-" + std::to_string(getpid()) + "-" + name)) {}
    ~ScratchFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    const std::filesystem::path& write(const std::string& bytes) {
        std::ofstream out(path_, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) std::abort();  // the target would test nothing
        return path_;
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz
