#pragma once
// How wide a line of text is, in pixels at a font size in pixels. The front end installs one
// that measures with DejaVu Sans through SDL_ttf; without a front end the fallback estimates
// DejaVu Sans from per-character average advances (0.32 em for a space, 0.64 em for digits and
// capitals, 0.55 em for anything else; a line is 1.164 em tall), so layout stays close.
#include <string_view>

namespace engine {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float lineWidth(std::string_view utf8Line, float fontSize) = 0;
    virtual float lineHeight(float fontSize) = 0;

    // The installed metrics, or the fallback.
    static TextMetrics& current();
    // nullptr restores the fallback. The caller keeps the object alive while installed.
    static void install(TextMetrics* metrics);
};

class EstimatedTextMetrics final : public TextMetrics {
public:
    float lineWidth(std::string_view utf8Line, float fontSize) override;
    float lineHeight(float fontSize) override { return 1.164f * fontSize; }
};

}  // namespace engine
