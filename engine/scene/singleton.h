#pragma once
// Singleton components. `class UIManager : public SceneSingleton<UIManager>` gives the game's
// `UIManager::instance`: the current context's live UIManager, claimed just before its awake()
// and given up just after its onDestroy(). A PersistentSingleton survives scene loads: the first
// one is moved out of its scene when it awakes, and a later copy destroys its own object
// instead (its awake(), onEnable(), start() and update() never run: a copy's start must not
// redo the first one's set-up, such as writing defaults over values it has since loaded).
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/context.h"
#include "engine/core/log.h"
#include "engine/scene/component.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/runtime.h"

namespace engine {

namespace detail {
// "<user>: no <type> in the scene", out of line: GCC 12 reports a false -Warray-bounds on the
// inlined string concatenation in some callers.
void logMissingInstance(std::string_view user, const std::type_info& type);
}  // namespace detail

// The current context's instance of T; reads empty while there is none.
template <class T>
class InstanceOf {
public:
    T* get() const { return state().ref.get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const T* other) const { return get() == other; }
    void set(T* target) { state() = {Ref<T>(target), false}; }
    void reset() { state().ref.reset(); }
    // The instance; while it is missing, nullptr with one error per context naming `user`.
    T* require(std::string_view user) const {
        T* found = get();
        if (!found && !state().missingLogged) {
            state().missingLogged = true;
            detail::logMissingInstance(user, typeid(T));
        }
        return found;
    }

private:
    struct State {
        Ref<T> ref;
        bool missingLogged = false;
    };
    static State& state() { return Context::current().get<State>(); }
};

template <class T>
class SceneSingleton : public Component {
public:
    static inline InstanceOf<T> instance;

protected:
    bool claimInstance() override {
        instance.set(static_cast<T*>(this));
        return true;
    }
    void releaseInstance() override {
        if (instance == static_cast<T*>(this)) instance.reset();
    }
};

template <class T>
class PersistentSingleton : public Component {
public:
    static inline InstanceOf<T> instance;

protected:
    bool claimInstance() override {
        if (T* first = instance.get(); first && first != static_cast<T*>(this)) {
            destroy(&gameObject());
            return false;
        }
        instance.set(static_cast<T*>(this));
        Runtime::current().dontDestroyOnLoad(gameObject());
        return true;
    }
    void releaseInstance() override {
        if (instance == static_cast<T*>(this)) instance.reset();
    }
};

}  // namespace engine
