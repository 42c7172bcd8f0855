/*
 * Turns queued pointer, touch, wheel, key and text events into one input state per frame, held in
 * the current Context. The queue functions only append events, with positions already flipped to a
 * bottom-left origin. beginFrame() clears what belonged to the previous frame, then applies the
 * queue in arrival order through the apply() overloads, and the getters read the result. Mouse and
 * touch meet in updatePrimary(), which derives the primary pointer's press, hold and release from
 * both.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <set>
#include <variant>
#include <vector>

#include "engine/core/context.h"
#include "engine/core/screen.h"
#include "engine/modules.h"
#include "engine/scene/runtime.h"

namespace engine {
namespace {

struct MouseButtonEvent {
    bool down;
    Vec2 position;
};
struct MouseMoveEvent {
    Vec2 position;
};
struct WheelEvent {
    float steps;
};
struct TouchEvent {
    enum class Kind { Down, Move, Up } kind;
    int fingerId;
    Vec2 position;
};
struct KeyEvent {
    bool down;
    std::string name;
};
struct TextEvent {
    std::string utf8;
};
using Event =
    std::variant<MouseButtonEvent, MouseMoveEvent, WheelEvent, TouchEvent, KeyEvent, TextEvent>;

// More than anyone types in a frame; a pasted flood is cut here.
constexpr size_t kMaxTextBytesPerFrame = 4096;

// The Down and Up members last one frame and are cleared by endPreviousFrame(); the Held ones
// carry over until a release event arrives.
struct InputState {
    std::vector<Event> queue;
    bool mouseHeld = false;
    bool primaryHeld = false;
    bool primaryDown = false;
    bool primaryUp = false;
    Vec2 pointer;
    float wheel = 0;
    std::vector<Touch> touches;
    std::set<std::string, std::less<>> keysHeld, keysDown, keysUp;
    bool cursorVisible = true;
    bool touchScreen = false;
    std::string typed;  // this frame's text
    bool textInputWanted = false;
    bool eventsThisFrame = false;  // beginFrame() applied at least one queued event
};

InputState& inputState() {
    return Context::current().get<InputState>();
}

// On a screen 720 pixels high, y = 100 from the top becomes 620 from the bottom.
Vec2 fromTopLeft(Vec2 p) {
    return {p.x, static_cast<float>(Screen::height()) - p.y};
}

bool isLive(const Touch& t) {
    return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
}

int liveTouchCount(const InputState& s) {
    return static_cast<int>(std::count_if(s.touches.begin(), s.touches.end(), isLive));
}

// Skips ended touches, which stay listed until the next frame. A finger that lifts and lands again
// within one frame under the same id therefore gets a second entry.
Touch* liveTouch(InputState& s, int fingerId) {
    for (auto& t : s.touches)
        if (t.fingerId == fingerId && isLive(t)) return &t;
    return nullptr;
}

// The primary pointer is held while the mouse button or any finger is down, and follows the
// earliest finger still down, so lifting one finger of a pinch keeps the drag going.
void updatePrimary(InputState& s) {
    int live = liveTouchCount(s);
    bool held = s.mouseHeld || live > 0;
    // Press and release are found by comparing with the previous hold, so a finger landing while
    // the mouse button is down makes no second press. A click that starts and ends within one
    // frame sets both primaryDown and primaryUp and leaves primaryHeld false.
    if (held && !s.primaryHeld) s.primaryDown = true;
    if (!held && s.primaryHeld) s.primaryUp = true;
    s.primaryHeld = held;
    // New touches are appended at the back, so the first live one is the earliest.
    for (const auto& t : s.touches)
        if (isLive(t)) {
            s.pointer = t.position;
            break;
        }
}

void moveTouch(Touch& t, Vec2 position) {
    // Deltas add up over the frame: moves from x = 10 to 14 and then to 20 report 10.
    t.deltaPosition += position - t.position;
    t.position = position;
    // A touch that lands and moves in one frame stays Began, or the game would miss its start.
    if (t.phase != TouchPhase::Began) t.phase = TouchPhase::Moved;
}

void apply(InputState& s, const TouchEvent& e) {
    Touch* t = liveTouch(s, e.fingerId);
    switch (e.kind) {
        case TouchEvent::Kind::Down:
            // A repeated Down for a finger already on the screen counts as a move, which keeps one
            // live entry per id.
            if (t)
                moveTouch(*t, e.position);
            else
                s.touches.push_back({e.fingerId, e.position, {}, TouchPhase::Began});
            break;
        case TouchEvent::Kind::Move:
            if (t) moveTouch(*t, e.position);
            break;
        case TouchEvent::Kind::Up:
            if (!t) break;
            // The distance covered by the lift itself still counts towards this frame's delta.
            t->deltaPosition += e.position - t->position;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            break;
    }
    // The pointer keeps the lifted finger's last position when no other finger is down.
    if (e.kind == TouchEvent::Kind::Up && liveTouchCount(s) == 0) s.pointer = e.position;
    updatePrimary(s);
}

void apply(InputState& s, const MouseButtonEvent& e) {
    // updatePrimary() replaces this position with the finger's while a touch is live.
    s.pointer = e.position;
    s.mouseHeld = e.down;
    updatePrimary(s);
}

void apply(InputState& s, const MouseMoveEvent& e) {
    s.pointer = e.position;
}

void apply(InputState& s, const WheelEvent& e) {
    s.wheel += e.steps;
}

void apply(InputState& s, const KeyEvent& e) {
    if (e.down) {
        // insert() reports whether the key was new, so a repeated down event for a held key does
        // not set keysDown again.
        if (s.keysHeld.insert(e.name).second) s.keysDown.insert(e.name);
    } else if (s.keysHeld.erase(e.name) > 0) {
        s.keysUp.insert(e.name);
    }
}

// A character cut at the cap is left malformed, and the field that takes the text drops it.
void apply(InputState& s, const TextEvent& e) {
    // With 4090 bytes already typed, 6 more fit. The min() keeps the unsigned subtraction from
    // wrapping.
    s.typed.append(e.utf8, 0,
                   kMaxTextBytesPerFrame - std::min(s.typed.size(), kMaxTextBytesPerFrame));
}

void endPreviousFrame(InputState& s) {
    s.typed.clear();
    s.primaryDown = s.primaryUp = false;
    s.wheel = 0;
    s.keysDown.clear();
    s.keysUp.clear();
    // Ended touches must go before the loop below, which would otherwise turn them Stationary and
    // so live again.
    std::erase_if(s.touches, [](const Touch& t) { return !isLive(t); });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

}  // namespace

bool Input::getMouseButtonDown(int button) {
    return button == 0 && inputState().primaryDown;
}
bool Input::getMouseButton(int button) {
    return button == 0 && inputState().primaryHeld;
}
bool Input::getMouseButtonUp(int button) {
    return button == 0 && inputState().primaryUp;
}
Vec2 Input::mousePosition() {
    return inputState().pointer;
}

int Input::touchCount() {
    return static_cast<int>(inputState().touches.size());
}
Touch Input::getTouch(int index) {
    const auto& touches = inputState().touches;
    // An index out of range gives a default Touch, whose phase is Began, so it can't be told from
    // a real one by phase alone.
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<size_t>(index)];
}

Vec2 Input::mouseScrollDelta() {
    return {0, inputState().wheel};
}

bool Input::getKeyDown(std::string_view name) {
    return inputState().keysDown.contains(name);
}
bool Input::getKey(std::string_view name) {
    return inputState().keysHeld.contains(name);
}
bool Input::getKeyUp(std::string_view name) {
    return inputState().keysUp.contains(name);
}

void Input::setCursorVisible(bool visible) {
    inputState().cursorVisible = visible;
}

bool Input::cursorVisible() {
    return inputState().cursorVisible;
}

bool Input::touchScreen() {
    return inputState().touchScreen;
}

void Input::setTouchScreen(bool present) {
    inputState().touchScreen = present;
}

void Input::queueMouseDown(Vec2 p) {
    // The screen height is read at queueing, so a later change of height does not alter events
    // already waiting.
    inputState().queue.emplace_back(MouseButtonEvent{true, fromTopLeft(p)});
}
void Input::queueMouseUp(Vec2 p) {
    inputState().queue.emplace_back(MouseButtonEvent{false, fromTopLeft(p)});
}
void Input::queueMouseMove(Vec2 p) {
    inputState().queue.emplace_back(MouseMoveEvent{fromTopLeft(p)});
}
void Input::queueWheel(float steps) {
    inputState().queue.emplace_back(WheelEvent{steps});
}
void Input::queueTouchDown(int fingerId, Vec2 p) {
    inputState().queue.emplace_back(TouchEvent{TouchEvent::Kind::Down, fingerId, fromTopLeft(p)});
}
void Input::queueTouchMove(int fingerId, Vec2 p) {
    inputState().queue.emplace_back(TouchEvent{TouchEvent::Kind::Move, fingerId, fromTopLeft(p)});
}
void Input::queueTouchUp(int fingerId, Vec2 p) {
    inputState().queue.emplace_back(TouchEvent{TouchEvent::Kind::Up, fingerId, fromTopLeft(p)});
}
void Input::queueKeyDown(std::string name) {
    inputState().queue.emplace_back(KeyEvent{true, std::move(name)});
}
void Input::queueKeyUp(std::string name) {
    inputState().queue.emplace_back(KeyEvent{false, std::move(name)});
}

void Input::queueText(std::string utf8) {
    inputState().queue.emplace_back(TextEvent{std::move(utf8)});
}

const std::string& Input::textTyped() {
    // The reference points into the live state, so the next beginFrame() changes the text behind
    // it.
    return inputState().typed;
}

void Input::setTextInputWanted(bool wanted) {
    inputState().textInputWanted = wanted;
}

bool Input::textInputWanted() {
    return inputState().textInputWanted;
}

void Input::beginFrame() {
    InputState& s = inputState();
    // This must come before the events are applied, or it would wipe the presses and typed text
    // they set.
    endPreviousFrame(s);
    std::vector<Event> events;
    // Taking the whole queue leaves it empty, so each event is applied once and later ones wait
    // for the next frame.
    events.swap(s.queue);
    s.eventsThisFrame = !events.empty();
    for (const auto& e : events) std::visit([&s](const auto& ev) { apply(s, ev); }, e);
}

bool Input::eventsThisFrame() {
    return inputState().eventsThisFrame;
}

void Input::reset() {
    // The touch screen flag and the cursor's visibility return to their defaults too, along with
    // the held keys.
    inputState() = InputState{};
}

const Module inputModule{
    "input", nullptr,
    [](Runtime& rt) { rt.installSystem(FrameStep::Input, [](Runtime&) { Input::beginFrame(); }); }};

}  // namespace engine
