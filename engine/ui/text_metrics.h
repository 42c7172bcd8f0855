#pragma once
// How wide a line of text is, in pixels at a font size in pixels, in one of the two faces. The
// front end installs one that measures the font files it draws with through SDL_ttf; without a
// front end the fallback estimates each face from its average advances (a space, a digit, a
// capital and anything else, in em, and its line height), so layout stays close.
#include <string_view>

#include "engine/ui/font_face.h"

namespace engine {

class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    virtual float lineWidth(std::string_view utf8Line, float fontSize, FontFace face) = 0;
    virtual float lineHeight(float fontSize, FontFace face) = 0;

    // The installed metrics, or the fallback.
    static TextMetrics& current();
    // For the whole process, whatever context is current: the front end installs its own when
    // it opens, before the game makes its context. nullptr restores the fallback. The caller
    // keeps the object alive while installed.
    static void install(TextMetrics* metrics);
};

class EstimatedTextMetrics final : public TextMetrics {
public:
    float lineWidth(std::string_view utf8Line, float fontSize, FontFace face) override;
    float lineHeight(float fontSize, FontFace face) override;
};

}  // namespace engine
