#include <gtest/gtest.h>

#include "engine/archive/picture_decode_pool.h"
#include "engine/core/bitmap.h"

namespace {

// Closing the pool early lets idle workers leave; what was queued before still decodes.
TEST(PictureDecodePool, AClosedPoolDecodesWhatWasQueuedAndTakesNoMore) {
    const std::vector<uint8_t> png = engine::encodePng(engine::Bitmap(8, 8));
    for (unsigned threads : {1u, 4u}) {
        engine::PictureDecodePool pool(threads);
        for (int i = 0; i < 20; ++i) pool.submit("p" + std::to_string(i), png);
        pool.close();
        pool.submit("late", png);
        const engine::DecodedPictures decoded = pool.finish();
        EXPECT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.pictures.size(), 20u) << threads << " threads";
        EXPECT_FALSE(decoded.pictures.contains("late"));
    }
}

}  // namespace
