#pragma once
// DejaVu Sans through SDL_ttf: measures lines for Text layout and draws them. Lines are rendered
// white once per (text, size) and tinted when drawn; a line not drawn for kKeepFrames frames is
// dropped.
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

private:
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };
    TTF_Font* font(int pixelSize);

    SDL_Renderer* renderer_;
    std::map<int, TTF_Font*> fonts_;
    std::map<std::pair<std::string, int>, Line> lines_;
    uint64_t frame_ = 0;
    bool reportedMissingFont_ = false;
    EstimatedTextMetrics fallback_;
};

}  // namespace engine
