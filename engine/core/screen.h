#pragma once
// The size of the game's view in pixels: the window's drawable area, or the offscreen surface.
#include "engine/core/context.h"

namespace engine {

class Screen {
public:
    static int width() { return size().w; }
    static int height() { return size().h; }
    static void set(int w, int h) { size() = {w, h}; }

private:
    struct Size {
        int w = 1280, h = 720;
    };
    static Size& size() { return Context::current().get<Size>(); }
};

}  // namespace engine
