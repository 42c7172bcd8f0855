#include "engine/core/context.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/module.h"

namespace engine {

size_t detail::nextStateId() {
    static std::atomic<size_t> next{0};
    const size_t id = next++;
    if (id >= kMaxStates) {
        Log::error("More kinds of context state than detail::kMaxStates; raise it");
        std::abort();
    }
    return id;
}

Context::Context() : previous_(current_) {
    current_ = this;
}

Context::~Context() {
    // A state's destructor may reach another state of this context, so this one stays current.
    Context* const before = current_;
    current_ = this;
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) states_[*it].reset();
    current_ = before == this ? previous_ : before;
}

Context& Context::processDefault() {
    static Context* fallback = [] {
        auto* c = new Context();  // lives to the end of the process, as statics did
        current_ = nullptr;       // not current: a context made later nests over nothing
        return c;
    }();
    return *fallback;
}

bool Context::install(const Module& module) {
    if (installed(module.name)) {
        Log::error("Module '" + std::string(module.name) + "' is installed already; skipped");
        return false;
    }
    modules_.push_back(&module);
    Context* const before = current_;
    current_ = this;  // the module registers through the static façades
    if (module.addTypes) module.addTypes();
    current_ = before;
    return true;
}

bool Context::installed(std::string_view moduleName) const {
    return std::any_of(modules_.begin(), modules_.end(),
                       [&](const Module* m) { return m->name == moduleName; });
}

}  // namespace engine
