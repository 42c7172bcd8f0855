/*
 * Measures and draws single lines of text with SDL_ttf, caching both the opened fonts and the
 * rendered lines. lineWidth() and place() choose their font through fontFor(), so a line is
 * measured in the font it is drawn in. fontFor() relies on font(), which switches a face to the
 * fallback file for good once its own fails to open. frame_ is the clock that cached fonts and
 * lines are aged by, so endFrame() has to be called once per frame for either to be released.
 */
#include "engine/render/sdl_text_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"
#include "engine/ui/utf8_text.h"

namespace engine {
namespace {
const char* fontFaceName(FontFace face) {
    return face == FontFace::Display ? "display" : "text";
}
// Indexes both facePaths_ and faceFallsBack_, so it has to match the constructor's order: text
// first, display second.
int fontFaceSlot(FontFace face) {
    return face == FontFace::Display ? 1 : 0;
}
// Rounds to the nearest whole size, at least 1: 12.5 gives 13 and 0.3 gives 1.
int fontPixelSize(float fontSize) {
    return std::max(1, static_cast<int>(std::lround(fontSize)));
}
}  // namespace

SdlTextRenderer::SdlTextRenderer(SDL_Renderer* renderer, std::string textFontPath,
                                 std::string displayFontPath)
    : renderer_(renderer), facePaths_{std::move(textFontPath), std::move(displayFontPath)} {}

// Has to run while the renderer and SDL_ttf are still up. Failed lines and fonts are cached as
// null, hence the checks.
SdlTextRenderer::~SdlTextRenderer() {
    for (auto& [key, line] : lines_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    for (auto& [key, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
}

// A failed open is cached too, so a missing file is not tried again on each call. The count may
// pass kOpenFonts during a frame; fonts are closed only in endFrame(), so a returned font stays
// usable until then.
TTF_Font* SdlTextRenderer::open(const std::string& path, int pixelSize) {
    auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelSize);
    fonts_.emplace(std::move(key), Font{f, frame_});
    return f;
}

void SdlTextRenderer::closeIdleFonts() {
    const auto close = [this](std::map<FontKey, Font>::iterator it) {
        if (it->second.font) TTF_CloseFont(it->second.font);
        return fonts_.erase(it);
    };
    // A font last used at frame 10 is kept while frame_ is 130 (age 120) and closed at 131. The
    // unsigned subtraction cannot wrap, since lastUsed is never ahead of frame_.
    for (auto it = fonts_.begin(); it != fonts_.end();)
        it = frame_ - it->second.lastUsed > static_cast<uint64_t>(kKeepFrames) ? close(it)
                                                                               : std::next(it);
    while (fonts_.size() > kOpenFonts)
        close(std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        }));
}

const std::string& SdlTextRenderer::fileOf(FontFace face) {
    const int slot = fontFaceSlot(face);
    return faceFallsBack_[slot] ? fallbackPath_ : facePaths_[slot];
}

TTF_Font* SdlTextRenderer::font(FontFace face, int pixelSize) {
    const int slot = fontFaceSlot(face);
    // Returns on success, or when the file that failed was already the fallback and nothing is
    // left to try. That second case also ends the recursion below after one step.
    if (TTF_Font* f = open(fileOf(face), pixelSize); f || faceFallsBack_[slot]) {
        if (!f && !reportedMissingFallback_) {
            reportedMissingFallback_ = true;
            Log::error("Cannot open the font " + fallbackPath_ + ": " + TTF_GetError() +
                       "; text is measured by estimate and not drawn");
        }
        return f;
    }
    // A missing face's file is not looked for again: the fallback draws it from now on.
    faceFallsBack_[slot] = true;
    Log::warning(std::string("Cannot open the ") + fontFaceName(face) + " font " +
                 facePaths_[slot] + ": " + TTF_GetError() + "; drawing it in " + fallbackPath_ +
                 " instead");
    return font(face, pixelSize);
}

TTF_Font* SdlTextRenderer::fontFor(std::string_view utf8Line, FontFace face, int pixelSize) {
    TTF_Font* f = font(face, pixelSize);
    // Plain ASCII is taken to be in the face, which spares most lines the glyph lookups. A face
    // that already falls back has no other font to turn to.
    if (!f || faceFallsBack_[fontFaceSlot(face)] ||
        std::all_of(utf8Line.begin(), utf8Line.end(), [](char c) { return (c & 0x80) == 0; }))
        return f;
    // One missing character moves the whole line to the fallback, so a line never mixes fonts. If
    // the fallback does not open either, the face's own font is kept.
    for (char32_t code : utf8::codePoints(utf8Line))
        if (!TTF_GlyphIsProvided32(f, code)) {
            TTF_Font* fallback = open(fallbackPath_, pixelSize);
            return fallback ? fallback : f;
        }
    return f;
}

float SdlTextRenderer::lineWidth(std::string_view utf8Line, float fontSize, FontFace face) {
    TTF_Font* f = fontFor(utf8Line, face, fontPixelSize(fontSize));
    int w = 0, h = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise, hence the copy.
    if (!f || TTF_SizeUTF8(f, std::string(utf8Line).c_str(), &w, &h) != 0)
        return estimate_.lineWidth(utf8Line, fontSize, face);
    return static_cast<float>(w);
}

// Uses the face's own font even for lines that fontFor() would move to the fallback, so the height
// does not depend on the characters in a line.
float SdlTextRenderer::lineHeight(float fontSize, FontFace face) {
    TTF_Font* f = font(face, fontPixelSize(fontSize));
    return f ? static_cast<float>(TTF_FontHeight(f)) : estimate_.lineHeight(fontSize, face);
}

std::optional<SdlTextRenderer::PlacedLine> SdlTextRenderer::place(const DrawText& text) {
    // The colour is left out of the key: lines that differ only in colour share one white texture.
    auto key = std::make_tuple(text.line, text.face, text.pixelSize);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        Line line;
        if (TTF_Font* f = fontFor(text.line, text.face, text.pixelSize)) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(f, text.line.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                line.w = surface->w;
                line.h = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        // Stored even without a texture, so a line that failed is not rendered again while it
        // keeps being asked for.
        it = lines_.emplace(std::move(key), line).first;
    }
    Line& line = it->second;
    line.lastUsed = frame_;
    if (!line.texture) return std::nullopt;
    // 0.5 becomes 127.5 and rounds to 128.
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    // The texture still belongs to lines_, so a PlacedLine is meant to be copied before endFrame()
    // can drop it. The casts cut off fractions: 10.9 is drawn at 10.
    return PlacedLine{
        line.texture,
        {channel(text.color.r), channel(text.color.g), channel(text.color.b),
         channel(text.color.a)},
        {static_cast<int>(text.topLeft.x), static_cast<int>(text.topLeft.y), line.w, line.h}};
}

// The tint is set before each copy because the texture may last have been drawn in another colour.
void SdlTextRenderer::copy(const PlacedLine& line) {
    SDL_SetTextureColorMod(line.texture, line.tint.r, line.tint.g, line.tint.b);
    SDL_SetTextureAlphaMod(line.texture, line.tint.a);
    SDL_RenderCopy(renderer_, line.texture, nullptr, &line.place);
}

void SdlTextRenderer::endFrame() {
    // Advancing first gives a line drawn in the frame just ended an age of 1; it goes once its age
    // reaches 121.
    ++frame_;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > static_cast<uint64_t>(kKeepFrames)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
    closeIdleFonts();
}

}  // namespace engine
