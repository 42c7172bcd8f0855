#pragma once
// The two faces through SDL_ttf: measures lines for Text layout and draws them. A face whose
// file is missing is drawn (and measured) in DejaVu Sans instead, said once in the log, and so is
// a line with a character the face does not have (the rating's stars, arrows). Lines are
// rendered white once per (text, face, size) and tinted when drawn; a line not drawn for
// kKeepFrames frames is dropped. A font is opened per file and pixel size (about 200 KB each with
// its caches): a label that grows or shrinks passes through many sizes, so a size not used for
// kKeepFrames frames is closed, and at most kOpenFonts stay open, the least recently used closed
// first.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "engine/render/draw_list.h"
#include "engine/ui/text_metrics.h"

namespace engine {

class SdlTextRenderer final : public TextMetrics {
public:
    // Debian's fonts-open-sans, fonts-comfortaa and fonts-dejavu-core.
    static constexpr const char* kTextFontPath =
        "/usr/share/fonts/truetype/open-sans/OpenSans-Semibold.ttf";
    static constexpr const char* kDisplayFontPath =
        "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf";
    static constexpr const char* kFallbackFontPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kKeepFrames = 120;
    static constexpr size_t kOpenFonts = 12;

    // The paths are the text face's and the display face's files; tests name missing ones.
    explicit SdlTextRenderer(SDL_Renderer* renderer, std::string textFontPath = kTextFontPath,
                             std::string displayFontPath = kDisplayFontPath);
    ~SdlTextRenderer() override;
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    float lineWidth(std::string_view utf8Line, float fontSize, FontFace face) override;
    float lineHeight(float fontSize, FontFace face) override;

    // A line ready to copy: its white glyphs, the tint and the place they are drawn at.
    struct PlacedLine {
        SDL_Texture* texture = nullptr;
        SDL_Color tint{255, 255, 255, 255};
        SDL_Rect place{};
    };
    // Renders the line when it is new; nothing when it cannot be drawn (no font, an empty line).
    std::optional<PlacedLine> place(const DrawText& text);
    // The SDL calls that draw a placed line.
    void copy(const PlacedLine& line);
    void draw(const DrawText& text) {
        if (auto line = place(text)) copy(*line);
    }
    void endFrame();
    size_t openFonts() const { return fonts_.size(); }

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    struct Font {
        TTF_Font* font = nullptr;  // nothing when the file cannot be opened
        uint64_t lastUsed = 0;
    };
    using FontKey = std::pair<std::string, int>;  // file and pixel size
    // The file a face is drawn from: its own, or the fallback once its own would not open.
    const std::string& fileOf(FontFace face);
    TTF_Font* font(FontFace face, int pixelSize);
    // The face's font, or the fallback when the face lacks one of the line's characters.
    TTF_Font* fontFor(std::string_view utf8Line, FontFace face, int pixelSize);
    TTF_Font* open(const std::string& path, int pixelSize);
    void closeIdleFonts();

    SDL_Renderer* renderer_;
    std::string facePaths_[2];
    bool faceFallsBack_[2] = {false, false};
    std::string fallbackPath_ = kFallbackFontPath;
    std::map<FontKey, Font> fonts_;
    std::map<std::tuple<std::string, FontFace, int>, Line> lines_;
    uint64_t frame_ = 0;
    bool reportedMissingFallback_ = false;
    EstimatedTextMetrics estimate_;
};

}  // namespace engine
