/*
 * Places sprites on horizontal shelves, tallest first, and copies them into one picture.
 * packAtlas() sorts indices, not sprites, and tries growing sizes until shelfPack() finds a place
 * for everything. The rectangles stay in input order, which spriteName() relies on.
 */
#include "tools/levelgen/atlas_packer.h"

#include <algorithm>
#include <numeric>
#include <optional>

#include "tools/levelgen/content_error.h"

namespace levelgen {

namespace {

std::optional<std::vector<PixelRect>> shelfPack(const std::vector<engine::Bitmap>& sprites,
                                                const std::vector<size_t>& order, int width,
                                                int height) {
    std::vector<PixelRect> rects(sprites.size());
    int x = kAtlasGutter, y = kAtlasGutter, shelfHeight = 0;
    for (size_t i : order) {
        const int w = sprites[i].width, h = sprites[i].height;
        // With a width of 256, two 150x100 sprites need 154 + 150 + 2 = 306, so the second starts
        // a new shelf at x 2, y 104.
        if (x + w + kAtlasGutter > width) {
            x = kAtlasGutter;
            y += shelfHeight + kAtlasGutter;
            shelfHeight = 0;
        }
        // The width is tested again because a sprite can be too wide even for an empty shelf.
        if (x + w + kAtlasGutter > width || y + h + kAtlasGutter > height) return std::nullopt;
        rects[i] = {x, y, w, h};
        x += w + kAtlasGutter;
        shelfHeight = std::max(shelfHeight, h);
    }
    return rects;
}

}  // namespace

std::string Atlas::spriteName(const std::string& file, size_t i) const {
    const PixelRect& r = rects.at(i);
    return file + "#" + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
           std::to_string(r.w) + "," + std::to_string(r.h);
}

Atlas packAtlas(const std::vector<engine::Bitmap>& sprites) {
    std::vector<size_t> order(sprites.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Being stable, the sort keeps equal heights in input order, so the same sprites give the same
    // layout.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return sprites[a].height > sprites[b].height; });
    for (int width = 256, height = 256; height <= kMaxAtlasSize;) {
        if (auto rects = shelfPack(sprites, order, width, height)) {
            Atlas atlas{engine::Bitmap(width, height), std::move(*rects)};
            for (size_t i = 0; i < sprites.size(); ++i)
                blit(atlas.picture, sprites[i], atlas.rects[i].x, atlas.rects[i].y);
            return atlas;
        }
        // Sizes run 256x256, 512x256, 512x512 and so on up to 2048x2048, where the widest sprite
        // that fits has 2044 pixels.
        if (width == height)
            width *= 2;
        else
            height *= 2;
        if (width > kMaxAtlasSize) break;
    }
    throw ContentError("the sprites do not fit into one " + std::to_string(kMaxAtlasSize) + "x" +
                       std::to_string(kMaxAtlasSize) + " atlas");
}

}  // namespace levelgen
