#pragma once
// Timed routines as C++20 coroutines.
//
//   Routine Blink(Ref<SpriteRenderer> s) {
//       co_await seconds(0.5f);          // game time
//       co_await nextFrame();
//       co_await until([&] { return done; });
//       co_await someTween;              // anything with isDone()
//       co_await OtherRoutine();         // runs it, waits for its end
//   }
//
// A routine is started on a component (Component::startCoroutine), runs at once up to its
// first wait, is resumed by the runtime after the frame's update() calls once its wait is over,
// and ends when its component is destroyed. Waits are always at least one frame long.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

class Component;

struct RoutineState;

struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct WaitSeconds {
    float seconds;
};
struct WaitSecondsRealtime {
    float seconds;
};
struct WaitNextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

inline WaitSeconds seconds(float s) {
    return {s};
}
inline WaitSecondsRealtime realSeconds(float s) {
    return {s};
}
inline WaitNextFrame nextFrame() {
    return {};
}
inline WaitUntil until(std::function<bool()> condition) {
    return {std::move(condition)};
}

template <class T>
concept Completion = requires(const T& t) {
    { t.isDone() } -> std::convertible_to<bool>;
};

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    // What a suspended routine waits for; checked by the runtime once per frame.
    struct Wait {
        enum class Kind { None, Seconds, RealSeconds, Frame, Condition } kind = Kind::None;
        double until = 0;
        uint64_t frame = 0;  // frame in which the wait began
        std::function<bool()> condition;
    };

    template <class Awaited>
    struct WaitAwaiter {
        Awaited awaited;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h);
        void await_resume() const noexcept {}
    };

    struct promise_type {
        Wait wait;
        bool finished = false;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            finished = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        WaitAwaiter<WaitSeconds> await_transform(WaitSeconds w) { return {w}; }
        WaitAwaiter<WaitSecondsRealtime> await_transform(WaitSecondsRealtime w) { return {w}; }
        WaitAwaiter<WaitNextFrame> await_transform(WaitNextFrame w) { return {w}; }
        WaitAwaiter<WaitUntil> await_transform(WaitUntil w) { return {std::move(w)}; }
        template <Completion T>
        WaitAwaiter<WaitUntil> await_transform(T source) {
            return {WaitUntil{[source = std::move(source)] { return source.isDone(); }}};
        }
        // Awaiting a routine starts it on the same component and waits for its end.
        WaitAwaiter<WaitUntil> await_transform(Routine child);
        WaitAwaiter<WaitUntil> await_transform(RoutineHandle running);
    };

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

namespace detail {
// Implemented by the runtime: the clocks a wait is measured against, and the awaiting side of
// routines started from within a routine.
double gameTimeNow();
double realTimeNow();
uint64_t frameNow();
Component* currentRoutineOwner();
RoutineHandle startChildRoutine(Routine child);
bool routineRunning(RoutineHandle handle);
}  // namespace detail

template <class Awaited>
void Routine::WaitAwaiter<Awaited>::await_suspend(Handle h) {
    Wait& w = h.promise().wait;
    w = Wait{};
    w.frame = detail::frameNow();
    if constexpr (std::is_same_v<Awaited, WaitSeconds>) {
        w.kind = Wait::Kind::Seconds;
        w.until = detail::gameTimeNow() + awaited.seconds;
    } else if constexpr (std::is_same_v<Awaited, WaitSecondsRealtime>) {
        w.kind = Wait::Kind::RealSeconds;
        w.until = detail::realTimeNow() + awaited.seconds;
    } else if constexpr (std::is_same_v<Awaited, WaitNextFrame>) {
        w.kind = Wait::Kind::Frame;
    } else {
        w.kind = Wait::Kind::Condition;
        w.condition = std::move(awaited.condition);
    }
}

inline Routine::WaitAwaiter<WaitUntil> Routine::promise_type::await_transform(Routine child) {
    RoutineHandle running = detail::startChildRoutine(std::move(child));
    return {WaitUntil{[running] { return !detail::routineRunning(running); }}};
}

inline Routine::WaitAwaiter<WaitUntil> Routine::promise_type::await_transform(
    RoutineHandle running) {
    return {WaitUntil{[running] { return !detail::routineRunning(running); }}};
}

}  // namespace engine
