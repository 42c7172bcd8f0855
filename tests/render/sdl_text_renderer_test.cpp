#include "engine/render/sdl_text_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/render/frontend.h"
#include "engine/ui/text_metrics.h"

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

using engine::FontFace;
using engine::SdlTextRenderer;

constexpr const char* kFaceSample = "Level Complete!";

// The width SDL_ttf gives the sample in one font file at 40 px.
int widthInFontFile(const char* path) {
    TTF_Font* font = TTF_OpenFont(path, 40);
    int w = 0, h = 0;
    if (font) TTF_SizeUTF8(font, kFaceSample, &w, &h);
    if (font) TTF_CloseFont(font);
    return w;
}

// The faces on the same software renderer, with the log cleared.
class TextFacesTest : public SdlTextRendererTest {
protected:
    void SetUp() override {
        SdlTextRendererTest::SetUp();
        engine::Log::clear();
    }
    // Pixels the line lit on a black surface.
    int litPixels(SdlTextRenderer& text, FontFace face) {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        text.draw({kFaceSample, 40, face, engine::Color{1, 1, 1, 1}, {10, 10}, std::nullopt});
        SDL_RenderPresent(renderer_);
        int lit = 0;
        const auto* px = static_cast<const uint8_t*>(surface_->pixels);
        for (int i = 0; i < surface_->w * surface_->h; ++i) lit += px[i * 4] > 128;
        return lit;
    }
};

// Each face measures with the file it draws with, so a title is centred by its own width.
TEST_F(TextFacesTest, EachFaceIsMeasuredAndDrawnFromItsOwnFile) {
    const int textWidth = widthInFontFile(SdlTextRenderer::kTextFontPath);
    const int displayWidth = widthInFontFile(SdlTextRenderer::kDisplayFontPath);
    ASSERT_GT(textWidth, 0) << "fonts-open-sans is installed by scripts/install-deps.sh";
    ASSERT_GT(displayWidth, 0) << "fonts-comfortaa is installed by scripts/install-deps.sh";
    ASSERT_NE(textWidth, displayWidth);
    SdlTextRenderer text(renderer_);
    EXPECT_EQ(text.lineWidth(kFaceSample, 40, FontFace::Text), textWidth);
    EXPECT_EQ(text.lineWidth(kFaceSample, 40, FontFace::Display), displayWidth);
    EXPECT_GT(litPixels(text, FontFace::Display), 0);
    EXPECT_TRUE(engine::Log::entries().empty());
}

// Open Sans has no stars: a line with one is measured and drawn in DejaVu Sans, which has them.
TEST_F(TextFacesTest, ALineWithACharacterTheFaceLacksUsesTheFallbackFont) {
    SdlTextRenderer text(renderer_);
    TTF_Font* fallback = TTF_OpenFont(SdlTextRenderer::kFallbackFontPath, 40);
    ASSERT_NE(fallback, nullptr);
    int w = 0, h = 0;
    TTF_SizeUTF8(fallback, "\u2605 2 stars", &w, &h);
    TTF_CloseFont(fallback);
    EXPECT_EQ(text.lineWidth("\u2605 2 stars", 40, FontFace::Text), w);
    EXPECT_NE(text.lineWidth("2 stars", 40, FontFace::Text),
              text.lineWidth("2 stars", 40, FontFace::Display));
}

// A face whose file is missing is drawn and measured in DejaVu Sans, said once; the other face
// keeps its own file.
TEST_F(TextFacesTest, AMissingFaceFallsBackToDejaVuSansWithOneWarning) {
    const int fallbackWidth = widthInFontFile(SdlTextRenderer::kFallbackFontPath);
    ASSERT_GT(fallbackWidth, 0);
    SdlTextRenderer text(renderer_, SdlTextRenderer::kTextFontPath, "/nonexistent/Title.ttf");
    EXPECT_EQ(text.lineWidth(kFaceSample, 40, FontFace::Display), fallbackWidth);
    EXPECT_GT(litPixels(text, FontFace::Display), 0) << "the title is still drawn";
    EXPECT_EQ(text.lineWidth(kFaceSample, 40, FontFace::Text),
              widthInFontFile(SdlTextRenderer::kTextFontPath));
    int warnings = 0;
    for (const auto& e : engine::Log::entries())
        warnings += e.level == engine::LogLevel::Warning &&
                    e.message.find("display font /nonexistent/Title.ttf") != std::string::npos &&
                    e.message.find("DejaVuSans.ttf instead") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}

// The app opens the front end before it makes the game's context; labels laid out in that
// context are measured with the fonts they are drawn in, not by estimate.
TEST(FrontEndTextMetrics, MeasureInAContextMadeAfterTheFrontEndOpened) {
    ASSERT_TRUE(engine::Frontend::openHeadless(160, 90));
    const int expected = widthInFontFile(SdlTextRenderer::kTextFontPath);
    {
        engine::Context game;
        EXPECT_EQ(engine::TextMetrics::current().lineWidth(kFaceSample, 40, FontFace::Text),
                  expected);
    }
    engine::Frontend::close();
}

}  // namespace
