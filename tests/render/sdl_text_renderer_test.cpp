#include "engine/render/sdl_text_renderer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A software renderer on a surface of its own: no window or video driver is needed.
class SdlTextRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(TTF_Init(), 0);
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, 320, 180, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(surface_, nullptr);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        ASSERT_NE(renderer_, nullptr);
        text_ = std::make_unique<engine::SdlTextRenderer>(renderer_);
    }
    void TearDown() override {
        text_.reset();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        TTF_Quit();
    }
    void drawAt(int pixelSize) {
        engine::DrawText line;
        line.line = "3/5";
        line.pixelSize = pixelSize;
        text_->draw(line);
    }

    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::unique_ptr<engine::SdlTextRenderer> text_;
};

// A found bubble's count grows from 8 to 60 px over a few frames, once a find: each size opens a
// font, and a run of finds must not keep every one of them.
TEST_F(SdlTextRendererTest, ALabelThatGrowsKeepsAtMostTheCapOfFontsOpen) {
    for (int find = 0; find < 3; ++find) {
        for (int size = 8; size <= 60; ++size) {
            drawAt(size);
            text_->endFrame();
            EXPECT_LE(text_->openFonts(), engine::SdlTextRenderer::kOpenFonts);
        }
    }
}

// Layout measures every label in every frame; a size no label has now goes.
TEST_F(SdlTextRendererTest, AFontNotUsedForItsKeepFramesIsClosedAndOneInUseStays) {
    drawAt(40);
    for (int frame = 0; frame <= engine::SdlTextRenderer::kKeepFrames; ++frame) {
        text_->lineHeight(20, engine::FontFace::Text);
        text_->endFrame();
    }
    EXPECT_EQ(text_->openFonts(), 1u);
    EXPECT_GT(text_->lineWidth("3/5", 40, engine::FontFace::Text),
              text_->lineWidth("3/5", 20, engine::FontFace::Text))
        << "a closed size opens again when it is measured";
}

}  // namespace
