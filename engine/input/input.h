#pragma once
// Input state for game code: the primary pointer (mouse button 0, or the touches acting as one),
// touches, the mouse wheel and keys. Positions are screen pixels with the origin at the
// bottom-left (y up). Feeders (the SDL event reader, the headless script) queue events in
// top-left pixel coordinates, converted with the current Screen height; beginFrame() applies
// the queue, so a frame sees one consistent state. Main thread only.
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;
    Vec2 deltaPosition;  // pixels moved since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Button 0 is the primary pointer; other buttons read as never pressed.
    static bool getMouseButtonDown(int button);
    static bool getMouseButton(int button);
    static bool getMouseButtonUp(int button);
    static Vec2 mousePosition();

    // Touches in the order their fingers went down; an ended touch is listed for one frame.
    static int touchCount();
    static Touch getTouch(int index);

    // y: wheel steps this frame, positive away from the player; x is always 0.
    static Vec2 mouseScrollDelta();

    // Lower-case key names as SDL spells them ("space", "escape", "a", "return").
    static bool getKeyDown(std::string_view name);
    static bool getKey(std::string_view name);
    static bool getKeyUp(std::string_view name);

    // Text typed this frame, as the keyboard's input method composed it (UTF-8, unchecked: the
    // field that takes it cleans it).
    static const std::string& textTyped();
    // A text field has the focus: the window turns the system's text input on while it does.
    static void setTextInputWanted(bool wanted);
    static bool textInputWanted();

    // The system pointer over the window (shown unless hidden); a headless run has none.
    static void setCursorVisible(bool visible);
    static bool cursorVisible();
    // Whether the machine has a touch screen, as the window's event reader finds; false headless.
    static bool touchScreen();
    static void setTouchScreen(bool present);

    // Feeders; top-left pixel coordinates.
    static void queueMouseDown(Vec2 topLeftPixels);
    static void queueMouseUp(Vec2 topLeftPixels);
    static void queueMouseMove(Vec2 topLeftPixels);
    static void queueWheel(float steps);
    static void queueTouchDown(int fingerId, Vec2 topLeftPixels);
    static void queueTouchMove(int fingerId, Vec2 topLeftPixels);
    static void queueTouchUp(int fingerId, Vec2 topLeftPixels);
    static void queueKeyDown(std::string name);
    static void queueKeyUp(std::string name);
    static void queueText(std::string utf8);

    // Ends the previous frame's transitions and applies the queued events.
    static void beginFrame();
    // Whether this frame's beginFrame() applied any event: the window shows such frames at once.
    static bool eventsThisFrame();
    // Forgets all state and queued events (a new run or test).
    static void reset();
};

}  // namespace engine
