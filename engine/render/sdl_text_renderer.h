#pragma once
// DejaVu Sans through SDL_ttf: measures lines for Text layout and draws them. Lines are rendered
// white once per (text, size) and tinted when drawn; a line not drawn for kKeepFrames frames is
// dropped. A font is opened per pixel size (about 200 KB each with its caches): a label that
// grows or shrinks passes through many sizes, so a size not used for kKeepFrames frames is closed,
// and at most kOpenFonts stay open, the least recently used closed first.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "engine/render/draw_list.h"
#include "engine/ui/text_metrics.h"

namespace engine {

class SdlTextRenderer final : public TextMetrics {
public:
    static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr int kKeepFrames = 120;
    static constexpr size_t kOpenFonts = 12;

    explicit SdlTextRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SdlTextRenderer() override;
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    float lineWidth(std::string_view utf8Line, float fontSize) override;
    float lineHeight(float fontSize) override;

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
    TTF_Font* font(int pixelSize);
    void closeIdleFonts();

    SDL_Renderer* renderer_;
    std::map<int, Font> fonts_;
    std::map<std::pair<std::string, int>, Line> lines_;
    uint64_t frame_ = 0;
    bool reportedMissingFont_ = false;
    EstimatedTextMetrics fallback_;
};

}  // namespace engine
