#pragma once
// A picture name as scene files write it: "bell.png" (the whole picture) or "atlas0.png#x,y,w,h"
// (a rectangle in pixels, origin at the top-left), resolved against an object's AssetSource.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"
#include "engine/scene/asset_source.h"

namespace engine {

constexpr float kPixelsPerUnit = 100;

struct PictureRegion {
    std::string file;
    int x = 0, y = 0, w = 0, h = 0;  // pixels of the file; w = 0 until the whole file is known
    bool wholeFile = true;
};

// Splits a picture name; nothing (and *error set) for a malformed rectangle.
std::optional<PictureRegion> parsePictureName(std::string_view name, std::string* error);

// A resolved picture: the source that holds it and the region in pixels.
struct SpritePicture {
    std::shared_ptr<AssetSource> source;
    PictureRegion region;
    Vec2 sizeInPixels() const {
        return {static_cast<float>(region.w), static_cast<float>(region.h)};
    }
};

// Remembers the last picture name it resolved, so a per-frame call costs a comparison. Logs a
// failure once per name.
class SpritePictureCache {
public:
    const SpritePicture* resolve(const std::string& name, const std::shared_ptr<AssetSource>& from,
                                 std::string_view owner);

private:
    std::string name_;
    const AssetSource* sourceSeen_ = nullptr;
    bool valid_ = false;
    bool attempted_ = false;
    SpritePicture picture_;
};

}  // namespace engine
