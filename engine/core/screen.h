#pragma once
// The size of the game's view in pixels: the window's drawable area, or the offscreen surface.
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
    static Size& size() {
        static Size s;
        return s;
    }
};

}  // namespace engine
