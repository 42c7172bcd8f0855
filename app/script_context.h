#pragma once
// What script commands act on: the frames of the run, the drawing front end, and the state that
// lasts from one command to the next (the pointer and the two script fingers).
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace app {

class ScriptContext {
public:
    using FrameRunner = std::function<void(int frames)>;
    // Writes a PNG of the current view; false with *error when there is no front end or it fails.
    using ScreenshotWriter = std::function<bool(const std::string& path, std::string* error)>;

    ScriptContext(FrameRunner frames, ScreenshotWriter screenshot)
        : frames_(std::move(frames)), screenshot_(std::move(screenshot)) {}

    void runFrames(int frames) { frames_(frames); }
    bool screenshot(const std::string& path, std::string* error) {
        return screenshot_(path, error);
    }

    void fail(std::string reason) { error_ = std::move(reason); }
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    void quit() { quit_ = true; }
    bool quitting() const { return quit_; }

    engine::Vec2 pointer;  // top-left pixels, where press, move and tap left the pointer
    bool fingersDown = false;
    engine::Vec2 fingers[2];

private:
    FrameRunner frames_;
    ScreenshotWriter screenshot_;
    std::string error_;
    bool quit_ = false;
};

}  // namespace app
