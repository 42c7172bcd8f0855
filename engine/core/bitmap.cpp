/*
 * Converts between PNG data and RGBA bitmaps through libpng's simplified png_image interface, in
 * memory or out to a file. Failures come back as values: no bitmap from decodePng(), an empty
 * vector from encodePng(), false from writePngFile().
 */
#include "engine/core/bitmap.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace engine {

std::optional<Bitmap> decodePng(std::span<const uint8_t> bytes, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    auto fail = [&]() -> std::optional<Bitmap> {
        if (error) *error = png.message[0] ? png.message : "not a PNG picture";
        png_image_free(&png);
        return std::nullopt;
    };
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return fail();
    // Set after the header is read, which fills in the file's own format; libpng then converts to
    // RGBA on reading.
    png.format = PNG_FORMAT_RGBA;
    // Pictures of the game stay far below this; a header claiming more is damaged or hostile.
    constexpr png_uint_32 kMaxSide = 16384;
    // Checked before the bitmap is allocated: at the limit, 16384 × 16384 × 4 bytes is already 1
    // GiB.
    if (png.width == 0 || png.height == 0 || png.width > kMaxSide || png.height > kMaxSide) {
        std::snprintf(png.message, sizeof png.message, "picture size %ux%u out of range", png.width,
                      png.height);
        return fail();
    }
    Bitmap image(static_cast<int>(png.width), static_cast<int>(png.height));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) return fail();
    png_image_free(&png);
    return image;
}

std::vector<uint8_t> encodePng(const Bitmap& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With no buffer, this call only works out the size; the second one writes.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr))
        return {};
    out.resize(size);
    return out;
}

bool writePngFile(const Bitmap& image, const std::string& path) {
    auto bytes = encodePng(image);
    if (bytes.empty()) return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() comes first so the file is closed even after a short write, and because buffered
    // data may fail only here.
    return std::fclose(f) == 0 && ok;
}

}  // namespace engine
