#pragma once
// The application's pause and resume: the window losing and regaining focus, or the script's
// pause and resume commands. Listeners run at once, on the main thread, between frames (the
// window's events are read and script commands run before a frame starts); a pause while paused,
// or a resume while running, tells no one.
#include <functional>

namespace engine {

class AppPause {
public:
    using Listener = std::function<void(bool paused)>;

    static void pause();
    static void resume();
    static bool paused();
    // An id for removeListener().
    static int addListener(Listener listener);
    static void removeListener(int id);
};

}  // namespace engine
