#include "engine/render/sdl_text_renderer.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/core/log.h"

namespace engine {

SdlTextRenderer::~SdlTextRenderer() {
    for (auto& [key, line] : lines_)
        if (line.texture) SDL_DestroyTexture(line.texture);
    for (auto& [size, f] : fonts_)
        if (f.font) TTF_CloseFont(f.font);
}

TTF_Font* SdlTextRenderer::font(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font;
    }
    TTF_Font* f = TTF_OpenFont(kFontPath, pixelSize);
    if (!f && !reportedMissingFont_) {
        reportedMissingFont_ = true;
        Log::error(std::string("Cannot open the font ") + kFontPath + ": " + TTF_GetError() +
                   "; text is measured by estimate and not drawn");
    }
    fonts_.emplace(pixelSize, Font{f, frame_});
    return f;
}

void SdlTextRenderer::closeIdleFonts() {
    const auto close = [this](std::map<int, Font>::iterator it) {
        if (it->second.font) TTF_CloseFont(it->second.font);
        return fonts_.erase(it);
    };
    for (auto it = fonts_.begin(); it != fonts_.end();)
        it = frame_ - it->second.lastUsed > static_cast<uint64_t>(kKeepFrames) ? close(it)
                                                                               : std::next(it);
    while (fonts_.size() > kOpenFonts)
        close(std::min_element(fonts_.begin(), fonts_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        }));
}

float SdlTextRenderer::lineWidth(std::string_view utf8Line, float fontSize) {
    TTF_Font* f = font(std::max(1, static_cast<int>(std::lround(fontSize))));
    int w = 0, h = 0;
    if (!f || TTF_SizeUTF8(f, std::string(utf8Line).c_str(), &w, &h) != 0)
        return fallback_.lineWidth(utf8Line, fontSize);
    return static_cast<float>(w);
}

float SdlTextRenderer::lineHeight(float fontSize) {
    TTF_Font* f = font(std::max(1, static_cast<int>(std::lround(fontSize))));
    return f ? static_cast<float>(TTF_FontHeight(f)) : fallback_.lineHeight(fontSize);
}

std::optional<SdlTextRenderer::PlacedLine> SdlTextRenderer::place(const DrawText& text) {
    auto key = std::make_pair(text.line, text.pixelSize);
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        Line line;
        if (TTF_Font* f = font(text.pixelSize)) {
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(f, text.line.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                line.texture = SDL_CreateTextureFromSurface(renderer_, surface);
                line.w = surface->w;
                line.h = surface->h;
                SDL_FreeSurface(surface);
            }
        }
        it = lines_.emplace(std::move(key), line).first;
    }
    Line& line = it->second;
    line.lastUsed = frame_;
    if (!line.texture) return std::nullopt;
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return PlacedLine{
        line.texture,
        {channel(text.color.r), channel(text.color.g), channel(text.color.b),
         channel(text.color.a)},
        {static_cast<int>(text.topLeft.x), static_cast<int>(text.topLeft.y), line.w, line.h}};
}

void SdlTextRenderer::copy(const PlacedLine& line) {
    SDL_SetTextureColorMod(line.texture, line.tint.r, line.tint.g, line.tint.b);
    SDL_SetTextureAlphaMod(line.texture, line.tint.a);
    SDL_RenderCopy(renderer_, line.texture, nullptr, &line.place);
}

void SdlTextRenderer::endFrame() {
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
