#pragma once
// The window's event reader: SDL's pending events into Input (pointer, touches, wheel, keys) and
// the window's size into Screen. Called once before each frame of the window loop.
namespace engine {

// False once the player asked to close the window.
bool pollWindowEvents();

}  // namespace engine
