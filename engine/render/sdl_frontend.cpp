#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/frontend.h"
#include "engine/render/sdl_quad_cache.h"
#include "engine/render/sdl_text_renderer.h"
#include "engine/render/sdl_texture_cache.h"
#include "engine/render/world_composer.h"
#include "engine/scene/runtime.h"
#include "engine/ui/ui_composer.h"

namespace engine {
namespace {

// Clamps before the cast because an out-of-range value would not fit a Uint8: 1.2 becomes 255, and
// 0.5 gives 127.5, which rounds to 128.
SDL_Color toSdl(Color c) {
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(clamp01(v) * 255)); };
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Triangles as SDL takes them: vertices with uv normalised to the texture (null: untextured).
// A darkening (upright rectangles in black at one alpha, like a dim over the scene) is kept as
// rectangles, each drawn as the same part of an opaque black picture at that alpha: the same
// pixels, and SDL's software renderer blends a picture without an alpha channel at one alpha on
// its fastest path, at a fifth of the cost of blending the rectangle's fill.
struct SdlTriangles {
    SDL_Texture* texture = nullptr;
    uint64_t textureId = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices;
    std::vector<SDL_FRect> darkenedRects;
    Uint8 darkeningAlpha = 0;
};

// The corners of each quad of a batch, laid out as DrawList::addQuad lays them: two triangles,
// top-left, top-right, bottom-right and top-left, bottom-right, bottom-left.
bool asUprightRects(const std::vector<DrawVertex>& vertices, std::vector<SDL_FRect>& rects) {
    rects.clear();
    if (vertices.empty() || vertices.size() % 6 != 0) return false;
    for (size_t i = 0; i < vertices.size(); i += 6) {
        const Vec2 topLeft = vertices[i].position, topRight = vertices[i + 1].position;
        const Vec2 bottomRight = vertices[i + 2].position, bottomLeft = vertices[i + 5].position;
        const bool twoTriangles =
            vertices[i + 3].position == topLeft && vertices[i + 4].position == bottomRight;
        const bool upright = topLeft.y == topRight.y && topRight.x == bottomRight.x &&
                             bottomRight.y == bottomLeft.y && bottomLeft.x == topLeft.x;
        if (!twoTriangles || !upright) return false;
        rects.push_back(
            {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y});
    }
    return true;
}

// Whether every vertex is black at the alpha of the first one.
bool isOneBlack(const std::vector<DrawVertex>& vertices) {
    const Color first = vertices.front().color;
    return std::ranges::all_of(vertices, [&](const DrawVertex& v) {
        return v.color.r == 0 && v.color.g == 0 && v.color.b == 0 && v.color.a == first.a;
    });
}

bool isFullAlpha(const std::vector<DrawVertex>& vertices) {
    return std::ranges::all_of(vertices, [](const DrawVertex& v) { return v.color.a >= 1; });
}

// One command of a composed list as SDL calls: triangles or a placed text line, with its clip.
struct SdlCall {
    std::optional<PixelRect> clip;
    std::optional<SdlTriangles> triangles;
    std::optional<SdlTextRenderer::PlacedLine> line;
};

// Tells front ends apart over the process, where a new one may reuse a closed one's address.
uint64_t nextOutputId() {
    static uint64_t last = 0;
    return ++last;
}

// One open front end: the SDL objects, the caches on its renderer and the frame's draw list.
struct Output {
    const uint64_t id = nextOutputId();
    SDL_Window* window = nullptr;
    SDL_Surface* surface = nullptr;  // headless target
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlTextureCache> textures;
    std::unique_ptr<SdlQuadCache> quads;  // on the software renderer only
    std::unique_ptr<SdlTextRenderer> text;
    WorldComposer world;
    UiComposer ui;
    DrawList list;
    DrawList shown;                // the frame last presented in the window
    bool shownValid = false;       // false until a frame is presented, and after an invalidation
    SdlTriangles scratch;          // each batch's conversion, its buffer kept from frame to frame
    SDL_Texture* black = nullptr;  // opaque, the target's size: the darkenings' picture
    int width = 0, height = 0;
    std::chrono::steady_clock::time_point lastFrame = std::chrono::steady_clock::now();

    ~Output() {
        TextMetrics::install(nullptr);
        text.reset();
        quads.reset();
        textures.reset();
        if (black) SDL_DestroyTexture(black);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
        if (window) SDL_DestroyWindow(window);
        TTF_Quit();
    }

    bool finishOpening(int w, int h) {
        if (!renderer) {
            Log::error(std::string("Cannot create a renderer: ") + SDL_GetError());
            return false;
        }
        width = w;
        height = h;
        Screen::set(w, h);
        textures = std::make_unique<SdlTextureCache>(renderer);
        text = std::make_unique<SdlTextRenderer>(renderer);
        TextMetrics::install(text.get());
        black = makeBlack(w, h);
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
            (info.flags & SDL_RENDERER_TARGETTEXTURE))
            quads = std::make_unique<SdlQuadCache>(renderer, w, h);
        return true;
    }

    // Without it a darkening is drawn as blended triangles.
    SDL_Texture* makeBlack(int w, int h) {
        SDL_Texture* t =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, w, h);
        const std::vector<Uint32> zeros(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        if (t && SDL_UpdateTexture(t, nullptr, zeros.data(), w * 4) == 0 &&
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND) == 0)
            return t;
        Log::warning(std::string("Cannot make the darkening's black picture: ") + SDL_GetError());
        if (t) SDL_DestroyTexture(t);
        return nullptr;
    }

    void compose() {
        list.clear();
        // Black stays in force when there is no runtime or no main camera; otherwise the world
        // composer overwrites it.
        list.clearColor = {0, 0, 0, 1};
        if (!Runtime::exists()) return;
        Runtime& rt = Runtime::current();
        if (Camera* camera = Camera::main()) world.compose(rt, *camera, list);
        // Composed after the world so that it lies above it, and even when no main camera exists.
        ui.compose(rt, list);
    }

    void clear() {
        SDL_Color c = toSdl(list.clearColor);
        if (window) {
            // The bars around the letterboxed view stay black.
            SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
            SDL_RenderClear(renderer);
            // Opaque whatever the last fill's blend mode.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
            SDL_Rect all{0, 0, width, height};
            SDL_RenderFillRect(renderer, &all);
        } else {
            SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
            SDL_RenderClear(renderer);
        }
    }

    void setClip(const std::optional<PixelRect>& clip) {
        if (clip) {
            SDL_Rect r{clip->x, clip->y, clip->w, clip->h};
            SDL_RenderSetClipRect(renderer, &r);
        } else {
            SDL_RenderSetClipRect(renderer, nullptr);
        }
    }

    // The batch as SDL's vertices on its texture; false when its picture could not be uploaded.
    bool prepare(const DrawTriangles& batch, SdlTriangles& out) {
        out.texture = nullptr;
        out.textureId = 0;
        out.vertices.clear();
        if (prepareDarkening(batch, out)) return true;
        float uScale = 0, vScale = 0;
        bool opaque = false;
        if (batch.texture.source || batch.texture.builtin != BuiltinTexture::Solid) {
            const SdlTexture& tex = textures->get(batch.texture);
            if (!tex.texture) return false;
            out.texture = tex.texture;
            out.textureId = tex.id;
            uScale = 1 / tex.width;
            vScale = 1 / tex.height;
            opaque = tex.opaque;
        }
        out.blend = batch.blend == BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
        // An opaque picture drawn at full alpha covers what is under it: a copy, at a fraction
        // of a blend's cost on the software renderer.
        if (opaque && batch.blend == BlendMode::Alpha && isFullAlpha(batch.vertices))
            out.blend = SDL_BLENDMODE_NONE;
        out.vertices.reserve(batch.vertices.size());
        for (const DrawVertex& v : batch.vertices)
            out.vertices.push_back(
                {{v.position.x, v.position.y}, toSdl(v.color), {v.uv.x * uScale, v.uv.y * vScale}});
        return true;
    }

    bool prepareDarkening(const DrawTriangles& batch, SdlTriangles& out) {
        const bool solid = !batch.texture.source && batch.texture.builtin == BuiltinTexture::Solid;
        if (!black || !solid || batch.blend != BlendMode::Alpha ||
            !asUprightRects(batch.vertices, out.darkenedRects) || !isOneBlack(batch.vertices)) {
            out.darkenedRects.clear();
            return false;
        }
        out.darkeningAlpha = toSdl(batch.vertices.front().color).a;
        return true;
    }

    void submit(const SdlTriangles& batch) {
        if (!batch.darkenedRects.empty()) {
            SDL_SetTextureAlphaMod(black, batch.darkeningAlpha);
            for (const SDL_FRect& r : batch.darkenedRects) {
                // Whole pixels, edges rounded alike, so neighbouring rectangles neither overlap
                // nor part; the picture is copied unscaled.
                const int x0 = static_cast<int>(std::lround(r.x));
                const int y0 = static_cast<int>(std::lround(r.y));
                const int x1 = static_cast<int>(std::lround(r.x + r.w));
                const int y1 = static_cast<int>(std::lround(r.y + r.h));
                const SDL_Rect from{0, 0, std::clamp(x1 - x0, 0, width),
                                    std::clamp(y1 - y0, 0, height)};
                const SDL_Rect to{x0, y0, from.w, from.h};
                if (from.w > 0 && from.h > 0) SDL_RenderCopy(renderer, black, &from, &to);
            }
            return;
        }
        if (batch.texture)
            SDL_SetTextureBlendMode(batch.texture, batch.blend);
        else
            SDL_SetRenderDrawBlendMode(renderer, batch.blend);
        if (batch.texture && keepsQuads() && batch.vertices.size() % 6 == 0) {
            submitKeepingQuads(batch);
            return;
        }
        drawTriangles(batch, 0, batch.vertices.size());
    }

    // The kept pictures are drawn unscaled: not while a window scales the view.
    bool keepsQuads() const {
        float x = 1, y = 1;
        if (quads) SDL_RenderGetScale(renderer, &x, &y);
        return quads && x == 1 && y == 1;
    }

    void drawTriangles(const SdlTriangles& batch, size_t first, size_t end) {
        if (end > first)
            SDL_RenderGeometry(renderer, batch.texture, batch.vertices.data() + first,
                               static_cast<int>(end - first), nullptr, 0);
    }

    // Quads with a kept picture are drawn from it, the runs between them as triangles.
    void submitKeepingQuads(const SdlTriangles& batch) {
        size_t run = 0;
        for (size_t i = 0; i < batch.vertices.size(); i += 6) {
            const auto placed =
                quads->pictureOf(batch.texture, batch.textureId, &batch.vertices[i]);
            if (!placed) continue;
            drawTriangles(batch, run, i);
            quads->draw(*placed, batch.blend);
            run = i + 6;
        }
        drawTriangles(batch, run, batch.vertices.size());
    }

    // After each frame and each replay.
    void endFrame() {
        textures->sweep();
        if (quads) quads->endFrame();
    }

    void draw() {
        compose();
        render();
    }

    // Plays the composed list into the back buffer.
    void render() {
        clear();
        for (const DrawCommand& command : list.commands) {
            if (auto* batch = std::get_if<DrawTriangles>(&command)) {
                if (!prepare(*batch, scratch)) continue;
                setClip(batch->clip);
                submit(scratch);
            } else {
                const auto& line = std::get<DrawText>(command);
                setClip(line.clip);
                text->draw(line);
            }
        }
        setClip(std::nullopt);
        text->endFrame();
        endFrame();
    }

    // The composed list as the SDL calls that draw it.
    std::vector<SdlCall> prepareCalls() {
        std::vector<SdlCall> calls;
        for (const DrawCommand& command : list.commands) {
            SdlCall call;
            if (auto* batch = std::get_if<DrawTriangles>(&command)) {
                call.clip = batch->clip;
                if (!prepare(*batch, call.triangles.emplace())) continue;
            } else {
                const auto& line = std::get<DrawText>(command);
                call.clip = line.clip;
                call.line = text->place(line);
                if (!call.line) continue;
            }
            calls.push_back(std::move(call));
        }
        return calls;
    }

    void submit(const std::vector<SdlCall>& calls) {
        clear();
        for (const SdlCall& call : calls) {
            setClip(call.clip);
            if (call.triangles)
                submit(*call.triangles);
            else
                text->copy(*call.line);
        }
        setClip(std::nullopt);
        endFrame();
    }

    // The replayed drawing lands on the surface, or is shown in the window.
    void finishReplay() {
        if (!window) {
            SDL_RenderFlush(renderer);
            return;
        }
        SDL_RenderPresent(renderer);
        shownValid = false;  // the window shows no composed list now
    }
};

// The process's one output, outside any context: SDL's video subsystem is the process's, and the
// app opens the window before it makes its game context and closes it after that is dropped.
std::unique_ptr<Output>& output() {
    static std::unique_ptr<Output> out;
    return out;
}

// Passing 0 starts no SDL subsystem, which is enough for software drawing onto a surface. A
// successful TTF_Init is balanced by TTF_Quit in ~Output, so callers create an Output straight
// after this returns true.
bool startSdl(Uint32 subsystems) {
    if (SDL_InitSubSystem(subsystems) != 0) {
        Log::error(std::string("Cannot start SDL video: ") + SDL_GetError());
        return false;
    }
    if (TTF_Init() != 0) {
        Log::error(std::string("Cannot start SDL_ttf: ") + TTF_GetError());
        return false;
    }
    return true;
}

}  // namespace

bool Frontend::openWindow(const std::string& title, int width, int height) {
    // The old output must go first: its destructor uninstalls the global text metrics, and running
    // it later would remove those of the new output.
    close();
    if (!startSdl(SDL_INIT_VIDEO)) return false;
    auto out = std::make_unique<Output>();
    out->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   width, height, SDL_WINDOW_RESIZABLE);
    if (!out->window) {
        Log::error(std::string("Cannot open a window: ") + SDL_GetError());
        return false;
    }
    // Index -1 takes the first suitable driver. No flag asks for vsync, so the frame rate is held
    // by presentAndPace().
    out->renderer = SDL_CreateRenderer(out->window, -1, 0);
    if (!out->finishOpening(width, height)) return false;
    // SDL scales the view to the window and letterboxes it; pointer events arrive in view pixels.
    SDL_RenderSetLogicalSize(out->renderer, width, height);
    output() = std::move(out);
    return true;
}

bool Frontend::openHeadless(int width, int height) {
    close();
    if (!startSdl(0)) return false;
    auto out = std::make_unique<Output>();
    // ARGB: the format SDL's software blending has fast paths for (a window's usual format).
    out->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!out->surface) {
        Log::error(std::string("Cannot create an offscreen surface: ") + SDL_GetError());
        return false;
    }
    out->renderer = SDL_CreateSoftwareRenderer(out->surface);
    if (!out->finishOpening(width, height)) return false;
    output() = std::move(out);
    return true;
}

void Frontend::close() {
    output().reset();
}

bool Frontend::isOpen() {
    return output() != nullptr;
}

bool Frontend::hasWindow() {
    return output() && output()->window;
}

void Frontend::drawFrame() {
    if (output()) output()->draw();
}

bool Frontend::saveScreenshot(const std::string& pngPath) {
    Output* out = output().get();
    if (!out) {
        Log::error("Cannot take a screenshot: no window or offscreen surface is open");
        return false;
    }
    out->draw();
    int w = out->width, h = out->height;
    if (out->window) {
        // Read the whole window as shown, bars included.
        SDL_RenderSetLogicalSize(out->renderer, 0, 0);
        SDL_GetRendererOutputSize(out->renderer, &w, &h);
    }
    Bitmap image(w, h);
    int rc = SDL_RenderReadPixels(out->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(),
                                  w * 4);
    if (out->window) SDL_RenderSetLogicalSize(out->renderer, out->width, out->height);
    if (rc != 0) {
        Log::error(std::string("Cannot read the drawn frame: ") + SDL_GetError());
        return false;
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;  // shown opaque
    if (!writePngFile(image, pngPath)) {
        Log::error("Cannot write the screenshot " + pngPath);
        return false;
    }
    return true;
}

bool Frontend::composeFrame() {
    Output* out = output().get();
    if (!out) return false;
    out->compose();
    return !out->shownValid || out->list != out->shown;
}

void Frontend::presentComposed() {
    Output* out = output().get();
    if (!out) return;
    out->render();
    if (!out->window) {
        SDL_RenderFlush(out->renderer);
        return;
    }
    SDL_RenderPresent(out->renderer);
    std::swap(out->list, out->shown);
    out->shownValid = true;
}

void Frontend::invalidate() {
    if (output()) output()->shownValid = false;
}

void Frontend::presentAndPace(int targetFrameRate) {
    Output* out = output().get();
    if (!out) return;
    if (!out->window) {
        SDL_RenderFlush(out->renderer);  // the frame's queued drawing lands on the surface now
        return;
    }
    SDL_RenderPresent(out->renderer);
    // What the window shows is no longer known to match a composed list.
    out->shownValid = false;
    pace(targetFrameRate);
}

void Frontend::pace(int targetFrameRate) {
    Output* out = output().get();
    if (!out || !out->window) return;
    if (targetFrameRate > 0) {
        auto due = out->lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                        std::chrono::duration<double>(1.0 / targetFrameRate));
        auto now = std::chrono::steady_clock::now();
        if (due > now) std::this_thread::sleep_until(due);
        // A late frame starts the next interval afresh rather than rushing to catch up.
        out->lastFrame = std::max(due, now);
    } else {
        out->lastFrame = std::chrono::steady_clock::now();
    }
}

struct Frontend::FloorFrame::Calls {
    uint64_t outputId = 0;  // the front end whose textures the calls use
    std::vector<SdlCall> calls;
};

Frontend::FloorFrame::FloorFrame(std::unique_ptr<Calls> calls) : calls_(std::move(calls)) {}
Frontend::FloorFrame::FloorFrame(FloorFrame&&) noexcept = default;
Frontend::FloorFrame::~FloorFrame() = default;

bool Frontend::FloorFrame::replay() {
    Output* out = output().get();
    if (!out || !calls_ || calls_->outputId != out->id) return false;
    out->submit(calls_->calls);
    out->finishReplay();
    return true;
}

size_t Frontend::FloorFrame::callCount() const {
    return calls_ ? calls_->calls.size() : 0;
}

Frontend::FloorFrame Frontend::prepareFloorFrame() {
    auto calls = std::make_unique<FloorFrame::Calls>();
    if (Output* out = output().get()) {
        out->compose();
        calls->outputId = out->id;
        calls->calls = out->prepareCalls();
    }
    return FloorFrame(std::move(calls));
}

const char* Frontend::rendererName() {
    SDL_RendererInfo info;  // its name points into SDL's own table of drivers
    if (!output() || SDL_GetRendererInfo(output()->renderer, &info) != 0) return "none";
    return info.name;
}

// Counts builtin pictures and failed uploads too, since the cache keeps entries for both.
size_t Frontend::cachedTextureCount() {
    return output() ? output()->textures->size() : 0;
}

size_t Frontend::keptQuadPictureCount() {
    return output() && output()->quads ? output()->quads->pictureCount() : 0;
}

bool saveScreenshot(const std::string& pngPath) {
    return Frontend::saveScreenshot(pngPath);
}

}  // namespace engine
