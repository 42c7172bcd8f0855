// Picture names with a rectangle ("atlas0.png#x,y,w,h") as a sprite resolves them, against a
// 64 x 64 picture. A rectangle is refused or lies wholly inside the picture.
#include <cinttypes>

#include "engine/render/sprite_picture.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string name = fuzz::asText(data, size);
    auto assets = std::make_shared<fuzz::MemoryAssets>();
    engine::SpritePictureCache cache;
    const engine::SpritePicture* picture = cache.resolve(name, assets, "fuzz sprite");
    if (!picture) return 0;
    const auto& r = picture->region;
    const int64_t limit = fuzz::MemoryAssets::kPictureSize;
    const bool inside = r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && int64_t{r.x} + r.w <= limit &&
                        int64_t{r.y} + r.h <= limit;
    if (!inside) {
        fprintf(stderr, "accepted rectangle %d,%d,%d,%d outside the %" PRId64 "-pixel picture\n",
                r.x, r.y, r.w, r.h, limit);
        std::abort();
    }
    return 0;
}
