#pragma once
// RGBA8 pictures in memory and their PNG form. Rows run top to bottom.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4 bytes, non-premultiplied

    Bitmap() = default;
    Bitmap(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4, 0) {}
    uint8_t* pixel(int x, int y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* pixel(int x, int y) const {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
};

// Decodes a PNG; on failure returns nothing and sets *error to libpng's reason.
std::optional<Bitmap> decodePng(std::span<const uint8_t> bytes, std::string* error = nullptr);
std::vector<uint8_t> encodePng(const Bitmap& image);
bool writePngFile(const Bitmap& image, const std::string& path);

}  // namespace engine
