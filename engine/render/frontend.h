#pragma once
// The front end: a window, or an offscreen surface when there is none, drawn by the same code.
// For the app, once per process:
//
//   engine::Frontend::openWindow("Title", 1280, 720);   // or openHeadless(1280, 720)
//   while (running) {
//       ... feed input, runtime.frame(dt) ...
//       engine::Frontend::drawFrame();                   // the current runtime's loaded scenes
//       engine::Frontend::presentAndPace(runtime.clock().targetFrameRate);
//   }
//
// or, presenting only what changed:
//
//       if (engine::Frontend::composeFrame()) engine::Frontend::presentComposed();
//       engine::Frontend::pace(runtime.clock().targetFrameRate);
//   engine::saveScreenshot("shot.png");                  // any time between frames
//   engine::Frontend::close();
//
// The game view has the size given at opening (engine::Screen reports it); a window may be
// resized freely and shows the view scaled to fit, letterboxed to keep its aspect. A frame draws,
// for Camera::main(), every active SpriteRenderer and camera-mode Canvas sorted by layer, order
// and hierarchy, then lights, lines and particles, then the overlay canvases' UI. Text is drawn in
// its face's font through SDL_ttf (sdl_text_renderer.h), which also measures Text while the front
// end is open. Failures (no display, a picture that will not upload, a missing font) are logged
// and leave the program running.
#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class Frontend {
public:
    // A resizable window with SDL's default renderer; false (logged) when SDL cannot open one.
    static bool openWindow(const std::string& title, int width, int height);
    // An offscreen surface with SDL's software renderer.
    static bool openHeadless(int width, int height);
    static void close();
    static bool isOpen();
    static bool hasWindow();

    // Draws the loaded scenes of Runtime::current() into the back buffer.
    static void drawFrame();
    // Draws the current state and writes it as PNG: the game view headless, the whole window
    // (letterbox bars included) otherwise. False, logged, when nothing is open or writing fails.
    static bool saveScreenshot(const std::string& pngPath);
    // Shows the back buffer and waits out the rest of the frame at the target rate; headless
    // runs finish drawing into the surface and never wait, nor does a rate of -1 or 0.
    static void presentAndPace(int targetFrameRate);

    // The window loop's way, which presents only frames that differ from the one shown:
    // composeFrame() builds the frame's draw list and tells whether it differs from the list
    // presented last (always true after invalidate(), e.g. when the window was exposed or
    // resized); presentComposed() draws that list and shows it; pace() waits out the rest of the
    // frame interval whether or not a frame was presented.
    static bool composeFrame();
    static void presentComposed();
    static void invalidate();
    static void pace(int targetFrameRate);

    // For benchmarks, the floor of a drawn frame: the current frame composed once and turned
    // into the SDL calls that draw it (vertices converted, pictures and text lines uploaded).
    // replay() makes exactly those calls and finishes the drawing as a frame does, composing and
    // converting nothing: what SDL itself costs to draw the frame. The calls use the front end's
    // textures, so replay() draws only while the same front end is open (false otherwise) and
    // the frame's scenes and text stay in use.
    class FloorFrame {
    public:
        FloorFrame(FloorFrame&&) noexcept;
        ~FloorFrame();
        bool replay();
        size_t callCount() const;

    private:
        friend class Frontend;
        struct Calls;
        explicit FloorFrame(std::unique_ptr<Calls> calls);
        std::unique_ptr<Calls> calls_;
    };
    static FloorFrame prepareFloorFrame();

    static const char* rendererName();
    static size_t cachedTextureCount();
    // The software renderer's pictures of quads drawn alike frame after frame (sdl_quad_cache.h).
    static size_t keptQuadPictureCount();
};

bool saveScreenshot(const std::string& pngPath);

}  // namespace engine
