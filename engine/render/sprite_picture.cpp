/*
 * Turns a picture name into a file and a pixel rectangle that has been checked against the decoded
 * picture. Parsing handles the syntax alone; the cache then fetches the picture from the source,
 * fills in or checks the rectangle, and remembers the outcome, good or bad, until the name or
 * source changes.
 */
#include "engine/render/sprite_picture.h"

#include <charconv>

#include "engine/core/log.h"

namespace engine {

// For example, "atlas0.png#10,20,32,48" gives x 10, y 20, w 32, h 48. The first '#' ends the file
// name. Error must point to a string, as failures write to it unchecked.
std::optional<PictureRegion> parsePictureName(std::string_view name, std::string* error) {
    PictureRegion region;
    size_t hash = name.find('#');
    region.file = std::string(name.substr(0, hash));
    if (region.file.empty()) {
        *error = "no file name";
        return std::nullopt;
    }
    if (hash == std::string_view::npos) return region;
    std::string_view rest = name.substr(hash + 1);
    int* values[4] = {&region.x, &region.y, &region.w, &region.h};
    for (int i = 0; i < 4; ++i) {
        // from_chars skips no spaces and fails on numbers too big for an int, but it accepts a
        // minus sign, hence the test for negatives.
        auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), *values[i]);
        if (ec != std::errc() || *values[i] < 0) {
            *error = "the rectangle must be four non-negative integers x,y,w,h";
            return std::nullopt;
        }
        rest.remove_prefix(static_cast<size_t>(end - rest.data()));
        if (i < 3) {
            if (rest.empty() || rest.front() != ',') {
                *error = "the rectangle must be four non-negative integers x,y,w,h";
                return std::nullopt;
            }
            rest.remove_prefix(1);
        }
    }
    if (!rest.empty() || region.w == 0 || region.h == 0) {
        *error = "the rectangle must be four non-negative integers x,y,w,h with w, h > 0";
        return std::nullopt;
    }
    int right = 0, bottom = 0;
    // With x at 2147483647 and w at 1 the sum would not fit an int. Refusing that here lets later
    // code add x + w and y + h freely.
    if (__builtin_add_overflow(region.x, region.w, &right) ||
        __builtin_add_overflow(region.y, region.h, &bottom)) {
        *error = "the rectangle's right or bottom edge is beyond any picture";
        return std::nullopt;
    }
    region.wholeFile = false;
    return region;
}

// The returned pointer refers to this cache's own member, so its contents change when another name
// or source is resolved.
const SpritePicture* SpritePictureCache::resolve(const std::string& name,
                                                 const std::shared_ptr<AssetSource>& from,
                                                 std::string_view owner) {
    if (attempted_ && name == name_ && from.get() == sourceSeen_)
        return valid_ ? &picture_ : nullptr;
    attempted_ = true;
    name_ = name;
    sourceSeen_ = from.get();
    // Cleared up front so that every early return below is remembered as a failure and not logged
    // again on the next call.
    valid_ = false;
    if (name.empty()) return nullptr;
    auto fail = [&](const std::string& why) {
        Log::error("Picture '" + name + "' of " + std::string(owner) + ": " + why);
        return nullptr;
    };
    if (!from) return fail("the object has no asset source");
    std::string error;
    auto region = parsePictureName(name, &error);
    if (!region) return fail(error);
    auto image = from->picture(region->file);
    if (!image) return fail("the picture is missing or does not decode");
    // The parser cannot know a whole file's size, so it is filled in here. An explicit rectangle
    // may touch the picture's right and bottom edges but not pass them.
    if (region->wholeFile) {
        region->w = image->width;
        region->h = image->height;
    } else if (region->x + region->w > image->width || region->y + region->h > image->height) {
        return fail("the rectangle lies outside the " + std::to_string(image->width) + "x" +
                    std::to_string(image->height) + " picture");
    }
    picture_ = {from, std::move(*region)};
    valid_ = true;
    return &picture_;
}

}  // namespace engine
