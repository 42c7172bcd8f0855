#pragma once
// The component runtime: one per context (tests make a fresh one per case). It owns the scenes,
// runs the frame and keeps the clocks. The frame is the steps of FrameStep below, run in that
// order every frame. Some steps are the runtime's own; every other step is a slot that exactly
// one module fills with its system when a runtime is made (installSystem). Which is which, and
// each step's name, is one table in runtime.cpp (Runtime::frameStepRow). A newcomer adding
// per-frame work adds a step here and its row there, and fills it from the module.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace engine {

struct Clock {
    double time = 0;  // game time, seconds, scaled
    double unscaledTime = 0;
    float deltaTime = 0;  // seconds of the current frame, scaled
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    double realtimeSinceStartup = 0;  // the host's clock, or the virtual one in headless runs
    uint64_t frameCount = 0;
    int targetFrameRate =
        60;  // the window's loop paces itself to this; -1 means as fast as possible
    float maximumDeltaTime = 1.0f / 3.0f;  // a long stall counts as this much game time
};

// The frame's steps, in the order they run every frame.
enum class FrameStep : uint8_t {
    Clocks,         // game, real and frame clocks advance by the frame's dt
    Input,          // queued pointer, touch, wheel and key events become this frame's input
    PointerEvents,  // mouse down and up on the topmost collider under the pointer
    Ui,             // UI presses, clicks, drags and scrolls
    Starts,         // start() of components enabled since they were last looked at
    Update,         // update() of started, enabled, active components
    Physics,        // the physics world steps by the scaled dt; triggers and effectors
    Tweens,         // running tweens advance; finished ones call back
    Animators,      // animators advance and set what their clips drive
    Routines,       // timed routines whose wait is over (so after update and tweens)
    DelayedCalls,   // delayed and repeating calls that are due, then delayed destroys
    LateUpdate,     // lateUpdate()
    Posted,         // work posted from other threads with post()
    Http,           // completed HTTP requests call back
    Ads,            // ad service callbacks
    Backend,        // backend service callbacks
    EndOfFrame,     // queued destructions, then a requested scene switch
};
inline constexpr size_t kFrameStepCount = static_cast<size_t>(FrameStep::EndOfFrame) + 1;
// Every step, in frame order.
inline constexpr std::array<FrameStep, kFrameStepCount> kFrameOrder = [] {
    std::array<FrameStep, kFrameStepCount> order{};
    for (size_t i = 0; i < kFrameStepCount; ++i) order[i] = static_cast<FrameStep>(i);
    return order;
}();

// True for the steps a module fills; false for the runtime's own.
bool isModuleSlot(FrameStep step);
std::string_view frameStepName(FrameStep step);

class Runtime {
public:
    using System = std::function<void(Runtime&)>;

    // Installs the systems of every module of the current context. The context must outlive
    // the runtime.
    Runtime();
    ~Runtime();
    static Runtime& current();
    static bool exists();

    // Fills a module's slot; called from Module::installSystems. A runtime step, or a slot
    // that is filled already, is refused with an error naming the module that has it.
    bool installSystem(FrameStep slot, System system);
    // The module that filled a slot, or "" while it is empty.
    std::string_view slotOwner(FrameStep slot) const;

    // Runs one whole frame of dt seconds (before the time scale).
    void frame(float dt);
    bool inFrame() const { return inFrame_; }
    // Sets the real clock; by default it follows dt, as headless runs want.
    void setRealClock(std::function<double()> now) { realClock_ = std::move(now); }

    Clock& clock() { return clock_; }
    SceneManager& scenes() { return *scenes_; }

    // A new object at the root of the active scene (or under parent). Awake runs at once.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    void destroy(Object* target);
    void destroy(Object* target, float delaySeconds);
    void dontDestroyOnLoad(GameObject& object);

    // Components on active objects, in creation order; exact type.
    template <class T>
    T* findObjectOfType(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // The first active object with this name in the loaded scenes, or a path "Parent/Child".
    GameObject* find(std::string_view nameOrPath) const;

    // Queues work for the next delivery point of the frame (thread-safe).
    void post(std::function<void()> work);

    // The scene module's own operations on the runtime (engine/scene/runtime_internal.h).
    class Internal;

    // Routines and delayed calls (reached through Component).
    RoutineHandle startRoutine(Component& owner, Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopRoutines(const Component& owner);
    bool routineRunning(RoutineHandle handle) const;
    Component* currentRoutineOwner() const { return currentOwner_; }
    void addDelayedCall(Component& owner, std::string name, std::function<void()> call, float delay,
                        float interval);
    void cancelDelayedCalls(const Component& owner, const std::string* name);
    bool hasDelayedCall(const Component& owner, const std::string& name) const;

    size_t liveComponentCount() const;

private:
    struct RunningRoutine {
        Routine::Handle handle;
        Ref<Component> owner;
        uint64_t id;
        bool ended = false;
    };
    struct DelayedCall {
        Ref<Component> owner;
        std::string name;
        std::function<void()> call;
        double due;
        float interval;  // < 0: once
        bool cancelled = false;
    };

    // One row a frame step, in frame order: its name, and the runtime's own code for it, or null
    // for a module's slot.
    struct FrameStepRow {
        FrameStep step;
        std::string_view name;
        void (Runtime::*run)();
    };
    static const FrameStepRow& frameStepRow(FrameStep step);
    friend bool isModuleSlot(FrameStep step);
    friend std::string_view frameStepName(FrameStep step);

    void advanceClocks();
    void runStarts();
    void queueStart(Component& c);
    void runUpdates();
    void runLateUpdates();
    void runUpdaters(bool late);
    void runRoutines();
    void runDelayedCallsAndDestroys();
    void runDelayedCalls();
    void deliverPosted();
    void endOfFrame();
    bool waitOver(const Routine::Wait& w) const;
    void resume(RunningRoutine& r);
    void markEnded(RunningRoutine& r);
    bool isExecuting(Routine::Handle h) const;
    void awakeComponent(Component& c);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void releaseComponent(Component& c, bool runLifecycle);
    void compact();

    struct Slot {
        std::string_view module;
        System system;
    };
    void runStep(FrameStep step);
    std::array<Slot, kFrameStepCount> slots_;
    std::string_view installingModule_;
    Clock clock_;
    float frameDt_ = 0;
    bool inFrame_ = false;
    struct DelayedDestroy {
        Ref<Object> target;
        double due;  // game time
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    void runDelayedDestroys();
    std::function<double()> realClock_;
    std::unique_ptr<SceneManager> scenes_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::vector<std::type_index> dirtyTypes_;  // types whose list has released entries
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Ref<Component>> pendingStarts_;  // not started yet, and active or about to be
    std::vector<std::unique_ptr<RunningRoutine>> routines_;
    std::vector<DelayedCall> delayed_;
    std::vector<Ref<Object>> destroyQueue_;
    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
    uint64_t nextRoutineId_ = 1;
    Component* currentOwner_ = nullptr;
    std::vector<void*> executing_;  // routines on the call stack, innermost last
    int loadingDepth_ = 0;
    bool needsCompact_ = false;
};

template <class T>
T* Runtime::findObjectOfType(bool includeInactive) const {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return nullptr;
    for (Component* c : it->second)
        if (c && !c->isDestroying() && (includeInactive || c->gameObject().activeInHierarchy()))
            return static_cast<T*>(c);
    return nullptr;
}

template <class T>
std::vector<T*> Runtime::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) return out;
    for (Component* c : it->second)
        if (c && !c->isDestroying() && (includeInactive || c->gameObject().activeInHierarchy()))
            out.push_back(static_cast<T*>(c));
    return out;
}

// Shorthands for game code, which always runs inside the current runtime.
template <class T>
T* findObjectOfType(bool includeInactive = false) {
    return Runtime::current().findObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> findObjectsOfType(bool includeInactive = false) {
    return Runtime::current().findObjectsOfType<T>(includeInactive);
}
inline void destroy(Object* target) {
    Runtime::current().destroy(target);
}
inline void destroy(Object& target) {
    Runtime::current().destroy(&target);
}
inline void destroy(Object* target, float seconds) {
    Runtime::current().destroy(target, seconds);
}

namespace Time {
inline float deltaTime() {
    return Runtime::current().clock().deltaTime;
}
inline float unscaledDeltaTime() {
    return Runtime::current().clock().unscaledDeltaTime;
}
inline float time() {
    return static_cast<float>(Runtime::current().clock().time);
}
inline float realtimeSinceStartup() {
    return static_cast<float>(Runtime::current().clock().realtimeSinceStartup);
}
inline uint64_t frameCount() {
    return Runtime::current().clock().frameCount;
}
}  // namespace Time

}  // namespace engine
