#include "engine/input/sdl_events.h"

#include <SDL.h>

#include <cctype>
#include <string>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/services/app_pause.h"

namespace engine {
namespace {

std::string keyName(SDL_Keycode key) {
    std::string name = SDL_GetKeyName(key);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Finger coordinates are fractions of the game view (the renderer maps them through its
// letterbox, as it maps mouse coordinates to view pixels).
Vec2 fingerPixels(const SDL_TouchFingerEvent& f) {
    return {f.x * static_cast<float>(Screen::width()), f.y * static_cast<float>(Screen::height())};
}

int fingerIdOf(const SDL_TouchFingerEvent& f) {
    return static_cast<int>(f.fingerId);
}

void readMouse(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL repeats touches as mouse events; the touches themselves are read below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            if (e.type == SDL_MOUSEBUTTONDOWN)
                Input::queueMouseDown(at);
            else
                Input::queueMouseUp(at);
            return;
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            Input::queueMouseMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
            return;
        case SDL_MOUSEWHEEL: {
            float steps = e.wheel.preciseY;
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
            Input::queueWheel(steps);
            return;
        }
        default:
            return;
    }
}

void readTouch(const SDL_Event& e) {
    switch (e.type) {
        case SDL_FINGERDOWN:
            Input::queueTouchDown(fingerIdOf(e.tfinger), fingerPixels(e.tfinger));
            return;
        case SDL_FINGERMOTION:
            Input::queueTouchMove(fingerIdOf(e.tfinger), fingerPixels(e.tfinger));
            return;
        case SDL_FINGERUP:
            Input::queueTouchUp(fingerIdOf(e.tfinger), fingerPixels(e.tfinger));
            return;
        default:
            return;
    }
}

void readKey(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && e.key.repeat == 0)
        Input::queueKeyDown(keyName(e.key.keysym.sym));
    else if (e.type == SDL_KEYUP)
        Input::queueKeyUp(keyName(e.key.keysym.sym));
}

// A window that loses focus is the application going to the background.
void readFocus(const SDL_Event& e) {
    if (e.type != SDL_WINDOWEVENT) return;
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) AppPause::pause();
    if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppPause::resume();
}

void readText(const SDL_Event& e) {
    if (e.type == SDL_TEXTINPUT) Input::queueText(e.text.text);
}

// Text input shows the system's input method, so it is on only while a field has the focus.
void applyTextInput() {
    const bool wanted = Input::textInputWanted();
    if (SDL_IsTextInputActive() == (wanted ? SDL_TRUE : SDL_FALSE)) return;
    if (wanted)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

// The game asks for the pointer through Input; the window follows when the wish changes.
void applyCursor() {
    const int wanted = Input::cursorVisible() ? SDL_ENABLE : SDL_DISABLE;
    if (SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
}

bool losesPicture(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace

WindowEvents pollWindowEvents() {
    Input::setTouchScreen(SDL_GetNumTouchDevices() > 0);
    applyCursor();
    applyTextInput();
    WindowEvents events;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) events.open = false;
        events.needsRedraw = events.needsRedraw || losesPicture(e);
        readMouse(e);
        readTouch(e);
        readKey(e);
        readFocus(e);
        readText(e);
    }
    return events;
}

}  // namespace engine
