#pragma once
// The window's event reader: SDL's pending events into Input (pointer, touches, wheel, keys),
// whether the machine has a touch screen, and the pointer's visibility that Input asks for.
// Called once before each frame of the window loop. The game view keeps its size when the
// window is resized (the front end letterboxes it), so Screen is left alone.
namespace engine {

struct WindowEvents {
    bool open = true;          // false once the player asked to close the window
    bool needsRedraw = false;  // the window was exposed or resized: what it shows is lost
};

WindowEvents pollWindowEvents();

}  // namespace engine
