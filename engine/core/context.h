#pragma once
// Everything process-wide lives in one context: the object table, the component registry, the
// installed modules, the runtime, the preferences, the settings, the archive list, input, the
// screen, the physics world, the tweens, the services. A run (or a test) makes a context and drops
// it; the static façades the game calls (Prefs::getInt, Input::mousePosition, ...) read the
// current one. Each module keeps its state in a private type of its own .cpp and reaches it with
// Context::current().get<State>(). Nothing else is static but constants made once (tables,
// built-in pictures) and two things that belong to the process, not to a run: the log
// (log.cpp: worker threads and a dropping context write to it, and its sinks are the process's
// stderr and --log file) and the front end's window or offscreen surface (sdl_frontend.cpp: SDL
// has one video subsystem per process, and the app opens the window before its game context
// and closes it after).
//
// Before any context is made, a process default one is made on first use, so tools and one-off
// code need no set-up. Contexts nest: a new one is current until it is dropped, then the one
// before it is current again.
#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct Module;

namespace detail {
inline constexpr size_t kMaxStates = 128;  // kinds of state in the whole program
size_t nextStateId();
template <class T>
size_t stateId() {
    static const size_t id = nextStateId();
    return id;
}
}  // namespace detail

class Context {
public:
    Context();
    // Drops every state in the reverse order of its making.
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    static Context& current() { return current_ ? *current_ : processDefault(); }

    // The context's one T, made on first use.
    // A state that a worker thread reads must be made on the main thread before the worker
    // starts; the table itself never moves, so reads of made states need no lock.
    template <class T>
    T& get() {
        const size_t id = detail::stateId<T>();
        if (states_[id]) return static_cast<Holder<T>&>(*states_[id]).value;
        return make<T>(id);
    }

    // Adds a module's types to this context; a module installed twice is refused (false, logged).
    bool install(const Module& module);
    bool installed(std::string_view moduleName) const;
    std::span<const Module* const> modules() const { return modules_; }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T>
    struct Holder final : HolderBase {
        T value{};
    };
    template <class T>
    T& make(size_t id) {
        auto holder = std::make_unique<Holder<T>>();
        T& value = holder->value;
        states_[id] = std::move(holder);
        order_.push_back(id);
        return value;
    }
    static Context& processDefault();

    static inline Context* current_ = nullptr;
    Context* previous_ = nullptr;
    std::array<std::unique_ptr<HolderBase>, detail::kMaxStates> states_;
    std::vector<size_t> order_;
    std::vector<const Module*> modules_;
};

}  // namespace engine
