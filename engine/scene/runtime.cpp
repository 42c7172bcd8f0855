/*
 * Drives the frame by walking a fixed table of steps, each run by a runtime method or a system a
 * module installed, and carries components from awake to release. A new component enters the type,
 * update and start lists; awake and enable calls follow once its object is active, and start()
 * comes in the Starts step. destroy() only marks and queues: endOfFrame() frees the targets,
 * release leaves null holes in the raw pointer lists, and compact() closes them after the passes.
 * Routines, delayed calls and delayed destroys hold a Ref instead, so they notice a dead owner or
 * target.
 */
#include "engine/scene/runtime.h"

#include <algorithm>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/module.h"
#include "engine/scene/runtime_internal.h"

namespace engine {
namespace {
// Visits a parent before its children, depth first. Activation, teardown and find() by name all
// take their order from this.
template <class F>
void forEachInSubtree(GameObject& root, F&& f) {
    f(root);
    for (size_t i = 0; i < root.childCount(); ++i) forEachInSubtree(*root.child(i), f);
}
}  // namespace

namespace detail {
// The base for seconds() waits. waitOver() compares with the same scaled clock, so such waits
// stand still while timeScale is 0.
double gameTimeNow() {
    return Runtime::current().clock().time;
}
double realTimeNow() {
    return Runtime::current().clock().realtimeSinceStartup;
}
uint64_t frameNow() {
    return Runtime::current().clock().frameCount;
}
Component* currentRoutineOwner() {
    return Runtime::current().currentRoutineOwner();
}
// Without a routine on the call stack there is no owner to start on: the child is freed as the
// parameter goes out of scope, and the empty handle reads as not running, so the awaiting side
// goes on after its one-frame minimum.
RoutineHandle startChildRoutine(Routine child) {
    Component* owner = Runtime::current().currentRoutineOwner();
    if (!owner) return {};
    return Runtime::current().startRoutine(*owner, std::move(child));
}
bool routineRunning(RoutineHandle handle) {
    return Runtime::current().routineRunning(handle);
}
}  // namespace detail

// Rethrows the exception in flight only to sort it by type for the log. Returning normally lets
// the coroutine reach final_suspend, so a routine that threw counts as finished and resume() frees
// it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::error(std::string("Error: ") + e.what());
    } catch (...) {
        Log::error("Error: unknown exception in a routine");
    }
}

namespace {
struct CurrentRuntime {
    Runtime* runtime = nullptr;
};
// Returns a reference to the pointer kept in the current context, so the constructor and
// destructor can set it and each context has its own current runtime.
Runtime*& currentRuntime() {
    return Context::current().get<CurrentRuntime>().runtime;
}
}  // namespace

// The one place that says which steps are the runtime's own: a null function marks a slot for a
// module.
const Runtime::FrameStepRow& Runtime::frameStepRow(FrameStep step) {
    // clang-format off
    static constexpr FrameStepRow rows[] = {
        {FrameStep::Clocks,        "clocks",         &Runtime::advanceClocks},
        {FrameStep::Input,         "input",          nullptr},
        {FrameStep::PointerEvents, "pointer events", nullptr},
        {FrameStep::Ui,            "ui",             nullptr},
        {FrameStep::Starts,        "starts",         &Runtime::runStarts},
        {FrameStep::Update,        "update",         &Runtime::runUpdates},
        {FrameStep::Physics,       "physics",        nullptr},
        {FrameStep::Tweens,        "tweens",         nullptr},
        {FrameStep::Animators,     "animators",      nullptr},
        {FrameStep::Routines,      "routines",       &Runtime::runRoutines},
        {FrameStep::DelayedCalls,  "delayed calls",  &Runtime::runDelayedCallsAndDestroys},
        {FrameStep::LateUpdate,    "late update",    &Runtime::runLateUpdates},
        {FrameStep::Posted,        "posted",         &Runtime::deliverPosted},
        {FrameStep::Http,          "http",           nullptr},
        {FrameStep::Ads,           "ads",            nullptr},
        {FrameStep::Backend,       "backend",        nullptr},
        {FrameStep::EndOfFrame,    "end of frame",   &Runtime::endOfFrame},
    };
    // clang-format on
    static_assert(std::size(rows) == kFrameStepCount);
    // The lookup below indexes by the enum's value, so a row out of place would run the wrong
    // step. Swapping the Input and Ui rows, for example, stops the build here.
    static_assert(
        [] {
            for (size_t i = 0; i < kFrameStepCount; ++i)
                if (rows[i].step != static_cast<FrameStep>(i)) return false;
            return true;
        }(),
        "the rows follow FrameStep's order");
    return rows[static_cast<size_t>(step)];
}

bool isModuleSlot(FrameStep step) {
    return Runtime::frameStepRow(step).run == nullptr;
}

std::string_view frameStepName(FrameStep step) {
    return Runtime::frameStepRow(step).name;
}

// Becomes current before the modules install, so their installSystems can already use
// Runtime::current(). installingModule_ names the module at work for slot ownership and error
// messages, and is empty again afterwards.
Runtime::Runtime() : scenes_(std::make_unique<SceneManager>(*this)) {
    Runtime*& current = currentRuntime();
    if (current) Log::error("A second runtime was made; the newest one is current");
    current = this;
    for (const Module* module : Context::current().modules()) {
        if (!module->installSystems) continue;
        installingModule_ = module->name;
        module->installSystems(*this);
    }
    installingModule_ = {};
}

Runtime::~Runtime() {
    scenes_.reset();  // frees every object with its lifecycle, while this runtime is current
    // A coroutine handle does not own its frame, so routines still left after the scenes are gone
    // must be destroyed by hand.
    for (auto& r : routines_)
        if (r->handle) r->handle.destroy();
    routines_.clear();
    // The slots' systems may own module state (a physics world) that must go while current.
    for (auto& slot : slots_) slot.system = nullptr;
    Runtime*& current = currentRuntime();
    // A newer runtime may have taken over as current; its registration must stay.
    if (current == this) current = nullptr;
}

// Needs a runtime in the current context, since the pointer is dereferenced unchecked; exists()
// tells whether there is one.
Runtime& Runtime::current() {
    return *currentRuntime();
}
bool Runtime::exists() {
    return currentRuntime() != nullptr;
}

// The first module to fill a slot keeps it. A refused install logs an error, returns false and
// leaves the slot as it was.
bool Runtime::installSystem(FrameStep slot, System system) {
    const std::string module(installingModule_.empty() ? "(none)" : installingModule_);
    if (!isModuleSlot(slot)) {
        Log::error("Module '" + module + "' cannot install into the runtime's own step '" +
                   std::string(frameStepName(slot)) + "'");
        return false;
    }
    Slot& entry = slots_[static_cast<size_t>(slot)];
    if (entry.system) {
        Log::error("Module '" + module + "' cannot fill the frame slot '" +
                   std::string(frameStepName(slot)) + "': module '" + std::string(entry.module) +
                   "' has it");
        return false;
    }
    entry = {installingModule_, std::move(system)};
    return true;
}

std::string_view Runtime::slotOwner(FrameStep slot) const {
    return slots_[static_cast<size_t>(slot)].module;
}

// Only the game clocks are capped. With dt 0.5, a maximum of 1/3 and timeScale 0.5,
// unscaledDeltaTime is about 0.333 and deltaTime about 0.167, while the real clock, when none was
// set, moves by the full 0.5.
void Runtime::advanceClocks() {
    const float dt = frameDt_;
    clock_.unscaledDeltaTime = std::min(dt, clock_.maximumDeltaTime);
    clock_.deltaTime = clock_.unscaledDeltaTime * clock_.timeScale;
    clock_.time += clock_.deltaTime;
    clock_.unscaledTime += clock_.unscaledDeltaTime;
    clock_.realtimeSinceStartup = realClock_ ? realClock_() : clock_.realtimeSinceStartup + dt;
    ++clock_.frameCount;
}

void Runtime::frame(float dt) {
    frameDt_ = dt;
    inFrame_ = true;
    for (FrameStep step : kFrameOrder) runStep(step);
    inFrame_ = false;
}

// The runtime's own method comes first; otherwise the slot's system runs, and an empty slot does
// nothing.
void Runtime::runStep(FrameStep step) {
    if (auto run = frameStepRow(step).run) return (this->*run)();
    if (const Slot& slot = slots_[static_cast<size_t>(step)]; slot.system) slot.system(*this);
}

void Runtime::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Runtime::deliverPosted() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postedMutex_);
        // Takes the whole batch and runs it after the lock is released. Work that itself calls
        // post() would otherwise lock the same mutex twice; as it is, its new entry waits for the
        // next frame.
        work.swap(posted_);
    }
    for (auto& w : work) w();
}

void Runtime::runStarts() {
    // Index loop: a start() may add components, which then start in this same pass.
    for (size_t i = 0; i < pendingStarts_.size(); ++i) {
        // The entry is read as a plain pointer because start() may grow the list and move its
        // Refs.
        Component* c = pendingStarts_[i].get();
        if (!c || c->started_ || !c->awoken_ || c->refused_ || !c->isActiveAndEnabled()) continue;
        // Set before the call, so nothing that start() triggers can queue or start this component
        // again.
        c->started_ = true;
        c->start();
    }
    // A component that is disabled or on an inactive object leaves the list until onEnable
    // queues it again, so a level's hidden objects are not looked at every frame.
    std::erase_if(pendingStarts_, [](const Ref<Component>& r) {
        if (!r) return true;
        const bool waits =
            !r->started_ && !r->refused_ && (r->enabledCalled_ || r->isActiveAndEnabled());
        // startQueued_ mirrors membership in the list. Clearing it for dropped entries lets
        // queueStart() add them again later; leaving it set would keep them from ever starting.
        r->startQueued_ = waits;
        return !waits;
    });
}

// Reached both when a component is added and when it is enabled, so the flag keeps it from being
// listed twice.
void Runtime::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.emplace_back(&c);
}

void Runtime::runUpdates() {
    runUpdaters(false);
}

void Runtime::runLateUpdates() {
    runUpdaters(true);
}

// Goes by index because an update may add components and reallocate the list. Components released
// during the pass become null entries rather than shifting the others, so none is skipped or run
// twice.
void Runtime::runUpdaters(bool late) {
    auto& list = late ? lateUpdaters_ : updaters_;
    const size_t count = list.size();  // components added during the pass wait for the next frame
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        // The started_ test also keeps lateUpdate() from running before start() for a component
        // added earlier in the same frame.
        if (!c || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy()) continue;
        if (late)
            c->lateUpdate();
        else
            c->update();
    }
}

// A wait begun in frame 10 is first tested in frame 11, so even seconds(0) or a condition that is
// already true gives up one frame.
bool Runtime::waitOver(const Routine::Wait& w) const {
    if (clock_.frameCount <= w.frame) return false;  // every wait lasts at least one frame
    switch (w.kind) {
        case Routine::Wait::Kind::None:
        case Routine::Wait::Kind::Frame:
            return true;
        case Routine::Wait::Kind::Seconds:
            return clock_.time >= w.until;
        case Routine::Wait::Kind::RealSeconds:
            return clock_.realtimeSinceStartup >= w.until;
        case Routine::Wait::Kind::Condition:
            return w.condition();
    }
    return true;
}

// Runs a routine to its next wait or its end. Calls nest when a routine starts another, so the
// previous owner is restored and executing_ works as a stack. The reference stays valid while
// routines_ grows, because each entry is allocated on its own.
void Runtime::resume(RunningRoutine& r) {
    Component* previous = currentOwner_;
    currentOwner_ = r.owner.get();
    Routine::Handle h = r.handle;
    executing_.push_back(h.address());
    h.resume();
    executing_.pop_back();
    currentOwner_ = previous;
    if (r.ended) {  // stopped while it ran
        // stopRoutine() has already marked it ended and adjusted the owner's count; it left the
        // frame alone because a running coroutine cannot be destroyed.
        h.destroy();
        r.handle = {};
    } else if (h.promise().finished) {
        r.handle.destroy();
        r.handle = {};
        markEnded(r);
    }
}

void Runtime::runRoutines() {
    // Routines started during this pass have already run to their first wait inside
    // startRoutine(), so they are left for the next frame.
    const size_t count = routines_.size();
    for (size_t i = 0; i < count; ++i) {
        RunningRoutine* r = routines_[i].get();
        if (r->ended || !r->owner) continue;
        if (waitOver(r->handle.promise().wait)) resume(*r);
    }
    std::erase_if(routines_, [](const auto& r) { return r->ended; });
}

// Takes over the coroutine frame and runs it up to its first wait before returning. The handle may
// therefore name a routine that has already ended, for which routineRunning() returns false.
RoutineHandle Runtime::startRoutine(Component& owner, Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return {};
    if (owner.isDestroying() && !owner.gameObject_) {
        h.destroy();
        return {};
    }
    routines_.push_back(std::make_unique<RunningRoutine>(
        RunningRoutine{h, Ref<Component>(owner), nextRoutineId_++}));
    RunningRoutine* r = routines_.back().get();
    // Counted before resume(), because a routine without any wait ends inside that call and
    // markEnded() takes the count down again.
    ++owner.routineCount_;
    RoutineHandle handle{r->id};
    resume(*r);
    return handle;
}

void Runtime::stopRoutine(RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id && !r->ended && r->handle) {
            markEnded(*r);
            // A routine that stops itself is freed by resume() once it has suspended.
            if (!isExecuting(r->handle)) {
                r->handle.destroy();
                r->handle = {};
            }
        }
}

void Runtime::stopRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (!r->ended && r->owner.get() == &owner) stopRoutine({r->id});
}

// Must run once per routine, or the owner's count goes wrong; both callers check ended first. The
// entry itself stays in place until runRoutines() or compact() erases it.
void Runtime::markEnded(RunningRoutine& r) {
    r.ended = true;
    needsCompact_ = true;
    if (Component* owner = r.owner.get()) --owner->routineCount_;
}

// Searches the whole stack, not just the innermost routine: a child may stop the parent that is
// starting it, and the parent's frame is then still in use.
bool Runtime::isExecuting(Routine::Handle h) const {
    return std::find(executing_.begin(), executing_.end(), h.address()) != executing_.end();
}

// Ids start at 1, so an empty handle matches nothing. Erased and unknown routines also report
// false, which ends any wait on them.
bool Runtime::routineRunning(RoutineHandle handle) const {
    for (const auto& r : routines_)
        if (r->id == handle.id) return !r->ended;
    return false;
}

// Due times are in scaled game time. A negative delay counts as 0, making the call due at the next
// delayed calls step.
void Runtime::addDelayedCall(Component& owner, std::string name, std::function<void()> call,
                             float delay, float interval) {
    delayed_.push_back({Ref<Component>(owner), std::move(name), std::move(call),
                        clock_.time + std::max(0.0f, delay), interval});
}

void Runtime::runDelayedCallsAndDestroys() {
    runDelayedCalls();
    runDelayedDestroys();
}

// Runs each due entry at most once per pass. Entries added by a call lie past count and wait for
// the next frame.
void Runtime::runDelayedCalls() {
    const size_t count = delayed_.size();
    for (size_t i = 0; i < count; ++i) {
        if (delayed_[i].cancelled || !delayed_[i].owner || clock_.time < delayed_[i].due) continue;
        std::function<void()> call = delayed_[i].call;  // the call may add entries
        // Settled before the call, so a one-time call no longer shows up in hasDelayedCall() while
        // it runs and can schedule itself again under the same name.
        if (delayed_[i].interval < 0)
            delayed_[i].cancelled = true;
        else
            delayed_[i].due += std::max(delayed_[i].interval, 1e-4f);
        call();
    }
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled || !d.owner; });
}

// Only marks the entries, so a call may cancel others without shifting the indexes of the loop in
// runDelayedCalls(). A null name cancels everything of the owner.
void Runtime::cancelDelayedCalls(const Component& owner, const std::string* name) {
    for (auto& d : delayed_)
        if (d.owner.get() == &owner && (!name || d.name == *name)) d.cancelled = true;
}

bool Runtime::hasDelayedCall(const Component& owner, const std::string& name) const {
    for (const auto& d : delayed_)
        if (!d.cancelled && d.owner.get() == &owner && d.name == name) return true;
    return false;
}

// Without an active scene a root object goes to the persistent scene. The reference survives the
// move into the parent or scene, since only the owning pointer changes hands.
GameObject& Runtime::createObject(std::string name, GameObject* parent) {
    auto object = std::make_unique<GameObject>(std::move(name));
    GameObject& ref = *object;
    if (parent) {
        parent->adoptChild(std::move(object));
    } else {
        Scene* scene = scenes_->activeScene();
        if (!scene) scene = &scenes_->persistentScene();
        object->setSceneRecursive(scene);
        scene->roots.push_back(std::move(object));
    }
    return ref;
}

// Queues the target alone but flags its whole subtree, so destroying a child after its parent does
// nothing. The objects stay in memory until endOfFrame().
void Runtime::destroy(Object* target) {
    if (!target || target->destroying_) return;
    target->destroying_ = true;
    if (auto* go = dynamic_cast<GameObject*>(target))
        forEachInSubtree(*go, [](GameObject& g) { g.destroying_ = true; });
    destroyQueue_.emplace_back(target);
}

void Runtime::destroy(Object* target, float delaySeconds) {
    if (!target) return;
    // The timer belongs to the runtime, not to a component: removing a component of the object
    // before it is due must not cancel the object's destruction.
    delayedDestroys_.push_back({Ref<Object>(target), clock_.time + std::max(0.0f, delaySeconds)});
}

// destroy() only queues, so delayedDestroys_ does not change while it is being filtered. This step
// comes before EndOfFrame, so what falls due is freed in the same frame.
void Runtime::runDelayedDestroys() {
    std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) {
        if (!d.target) return true;
        if (clock_.time < d.due) return false;
        destroy(d.target.get());
        return true;
    });
}

// Moves the whole tree that holds the object, because a scene owns roots only. A tree without a
// scene, or already in the persistent one, is left alone.
void Runtime::dontDestroyOnLoad(GameObject& object) {
    GameObject* root = &object;
    while (root->parent()) root = root->parent();
    Scene* from = root->scene();
    Scene& to = scenes_->persistentScene();
    if (from == &to || !from) return;
    auto it = std::find_if(from->roots.begin(), from->roots.end(),
                           [&](auto& r) { return r.get() == root; });
    if (it == from->roots.end()) return;
    auto owned = std::move(*it);
    from->roots.erase(it);
    owned->setSceneRecursive(&to);
    to.roots.push_back(std::move(owned));
}

// A path starts at a root: "Canvas/Panel/Title" needs a root named "Canvas", which then looks up
// "Panel/Title". A plain name is searched through every level, keeping the first active match. An
// inactive path match does not end the search; later roots are still tried.
GameObject* Runtime::find(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    std::string_view head = nameOrPath.substr(0, slash);
    for (Scene* scene : scenes_->loadedScenes()) {
        GameObject* hit = nullptr;
        for (auto& root : scene->roots) {
            if (slash != std::string_view::npos) {
                if (root->name() == head) hit = root->findChild(nameOrPath.substr(slash + 1));
            } else {
                forEachInSubtree(*root, [&](GameObject& g) {
                    if (!hit && g.name() == nameOrPath && g.activeInHierarchy()) hit = &g;
                });
            }
            if (hit && hit->activeInHierarchy()) return hit;
            hit = nullptr;
        }
    }
    return nullptr;
}

// Each list position is stored in the component, so releaseComponent() can clear its entries
// without searching. While loadingDepth_ is above 0 the awake and enable calls are held back,
// though the component is already listed and queued for start().
void Runtime::Internal::onComponentAdded(Component* c) {
    auto& peers = rt_.byType_[c->type_];
    c->typeIndex_ = peers.size();
    peers.push_back(c);
    if (c->hasUpdate_) {
        c->updateIndex_ = rt_.updaters_.size();
        rt_.updaters_.push_back(c);
    }
    if (c->hasLateUpdate_) {
        c->lateUpdateIndex_ = rt_.lateUpdaters_.size();
        rt_.lateUpdaters_.push_back(c);
    }
    rt_.queueStart(*c);
    if (rt_.loadingDepth_ == 0 && c->gameObject_->activeInHierarchy()) {
        rt_.awakeComponent(*c);
        if (c->enabled_ && !c->isDestroying()) rt_.enableComponent(*c);
    }
}

void Runtime::awakeComponent(Component& c) {
    if (c.awoken_) return;
    // Set before awake(), so a callback that activates the object again does not run it a second
    // time.
    c.awoken_ = true;
    if (!c.claimInstance()) {
        // A refused copy: no awake(), no onEnable(), and so no start() or update() either.
        c.destroying_ = true;
        c.refused_ = true;
        return;
    }
    c.awake();
}

// enabledCalled_ pairs the callbacks: onEnable() is not repeated without an onDisable() between,
// and onDisable() runs only after an onEnable(). Queueing here brings back a component that
// runStarts() dropped while it was inactive.
void Runtime::enableComponent(Component& c) {
    if (c.enabledCalled_) return;
    c.enabledCalled_ = true;
    queueStart(c);
    c.onEnable();
}

void Runtime::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void Runtime::Internal::activateSubtree(GameObject& root) {
    // Each component gets awake() and then onEnable() before the next one, in hierarchy order.
    std::vector<Ref<Component>> list;
    forEachInSubtree(root, [&](GameObject& g) {
        for (auto& c : g.components()) list.emplace_back(c.get());
    });
    for (auto& r : list) {
        if (!r || !r->gameObject_->activeInHierarchy()) continue;
        rt_.awakeComponent(*r);
        // Tested again because awake() may have removed or disabled the component, or had it
        // refused.
        if (r && r->enabled_ && !r->isDestroying()) rt_.enableComponent(*r);
    }
}

// Expects the active flag to be changed already: a component whose object still reads as active,
// perhaps switched back on by an earlier onDisable(), is skipped.
void Runtime::Internal::deactivateSubtree(GameObject& root) {
    std::vector<Ref<Component>> list;
    forEachInSubtree(root, [&](GameObject& g) {
        for (auto& c : g.components()) list.emplace_back(c.get());
    });
    for (auto& r : list)
        if (r && !r->gameObject_->activeInHierarchy()) rt_.disableComponent(*r);
}

void Runtime::Internal::setComponentEnabled(Component& c, bool enabled) {
    if (c.enabled_ == enabled) return;
    c.enabled_ = enabled;
    // On an inactive object only the flag changes; activateSubtree() reads it when the object
    // becomes active.
    if (!c.gameObject_->activeInHierarchy()) return;
    if (enabled) {
        rt_.awakeComponent(c);
        rt_.enableComponent(c);
    } else {
        rt_.disableComponent(c);
    }
}

// Detaches a component from all runtime lists before its memory goes. Without runLifecycle the
// callbacks are skipped but the clean-up still happens. Entries are nulled rather than erased, so
// the positions stored in other components hold until compact().
void Runtime::releaseComponent(Component& c, bool runLifecycle) {
    if (runLifecycle) {
        disableComponent(c);
        if (c.awoken_) c.onDestroy();
    }
    c.releaseInstance();
    if (c.routineCount_ > 0) stopRoutines(c);
    cancelDelayedCalls(c, nullptr);
    byType_[c.type_][c.typeIndex_] = nullptr;
    dirtyTypes_.push_back(c.type_);
    if (c.hasUpdate_) updaters_[c.updateIndex_] = nullptr;
    if (c.hasLateUpdate_) lateUpdaters_[c.lateUpdateIndex_] = nullptr;
    needsCompact_ = true;
}

void Runtime::Internal::freeSubtree(std::unique_ptr<GameObject> root, bool runLifecycle) {
    std::vector<Component*> all;
    forEachInSubtree(*root, [&](GameObject& g) {
        g.destroying_ = true;
        for (auto& c : g.components()) all.push_back(c.get());
    });
    // Every onDisable() in the subtree runs before the first onDestroy(), and the objects are
    // freed only after the last one, so callbacks can still reach their siblings. The disable call
    // inside releaseComponent() then finds nothing left to do.
    if (runLifecycle)
        for (Component* c : all) rt_.disableComponent(*c);
    for (Component* c : all) rt_.releaseComponent(*c, runLifecycle);
    root.reset();
}

void Runtime::endOfFrame() {
    // onDestroy() may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        // Works on a batch of its own, since onDestroy() may append to destroyQueue_ while this
        // one is being walked; those additions form the next round.
        auto queue = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& ref : queue) {
            Object* target = ref.get();
            // An earlier entry may have freed this one, as when an object is queued first and then
            // one of its components.
            if (!target) continue;
            if (auto* c = dynamic_cast<Component*>(target)) {
                releaseComponent(*c, true);
                c->gameObject_->detachComponent(c).reset();
                continue;
            }
            auto* go = static_cast<GameObject*>(target);
            std::unique_ptr<GameObject> owned;
            if (go->parent()) {
                owned = go->parent()->detachChild(go);
            } else if (Scene* s = go->scene()) {
                auto it = std::find_if(s->roots.begin(), s->roots.end(),
                                       [&](auto& r) { return r.get() == go; });
                if (it != s->roots.end()) {
                    owned = std::move(*it);
                    s->roots.erase(it);
                }
            }
            if (owned) Internal(*this).freeSubtree(std::move(owned), true);
        }
    }
    // Last, so the lists are closed up after all releases and a requested scene switch starts
    // without leftover destructions.
    compact();
    scenes_->processPendingLoad();
}

// Closes the holes: [A, null, C] becomes [A, C] and C's stored position goes from 2 to 1. Skipping
// that update would make C's later release clear the wrong entry. It must not run during an update
// pass, which relies on fixed positions.
void Runtime::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    // Drops the released entries and tells each remaining component its new place.
    auto compactList = [](std::vector<Component*>& list, size_t Component::*index) {
        std::erase(list, nullptr);
        for (size_t i = 0; i < list.size(); ++i) list[i]->*index = i;
    };
    compactList(updaters_, &Component::updateIndex_);
    compactList(lateUpdaters_, &Component::lateUpdateIndex_);
    // Each release adds its type, so three components of one type list it three times; sorting and
    // removing duplicates compacts that list once.
    std::sort(dirtyTypes_.begin(), dirtyTypes_.end());
    dirtyTypes_.erase(std::unique(dirtyTypes_.begin(), dirtyTypes_.end()), dirtyTypes_.end());
    for (const auto& type : dirtyTypes_) compactList(byType_[type], &Component::typeIndex_);
    dirtyTypes_.clear();
    std::erase_if(routines_, [](const auto& r) { return r->ended; });
}

// Subtracts the null holes, so the count is right even between a release and the next compact().
size_t Runtime::liveComponentCount() const {
    size_t n = 0;
    for (const auto& [_, list] : byType_)
        n += list.size() - std::count(list.begin(), list.end(), nullptr);
    return n;
}

}  // namespace engine
