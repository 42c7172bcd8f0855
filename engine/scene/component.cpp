/*
 * Hands a component's timers, routines and enabling to the current runtime, and calls its methods
 * by name through reflect().
 */
#include "engine/scene/component.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/runtime_internal.h"

namespace engine {

void Component::setEnabled(bool enabled) {
    Runtime::Internal(Runtime::current()).setComponentEnabled(*this, enabled);
}

bool Component::isActiveAndEnabled() const {
    // gameObject_ is null until the component is attached; that reads as inactive.
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::startCoroutine(Routine routine) {
    return Runtime::current().startRoutine(*this, std::move(routine));
}

void Component::stopCoroutine(RoutineHandle handle) {
    Runtime::current().stopRoutine(handle);
}

void Component::stopAllCoroutines() {
    Runtime::current().stopRoutines(*this);
}

void Component::invoke(std::function<void()> call, float seconds) {
    // Interval -1 stands for a single call, here and in the overload by name.
    Runtime::current().addDelayedCall(*this, "", std::move(call), seconds, -1);
}

void Component::invoke(const std::string& method, float seconds) {
    // The name is looked up when the call fires, so an unknown one is logged then, not here.
    invokeRepeating([this, method] { callMethod(method); }, seconds, -1, method);
}

void Component::invokeRepeating(const std::string& method, float delay, float interval) {
    invokeRepeating([this, method] { callMethod(method); }, delay, interval, method);
}

void Component::invokeRepeating(std::function<void()> call, float delay, float interval,
                                std::string name) {
    Runtime::current().addDelayedCall(*this, std::move(name), std::move(call), delay, interval);
}

void Component::cancelInvoke() {
    // A null name selects all of this component's calls, whereas the overload below passes one
    // name.
    Runtime::current().cancelDelayedCalls(*this, nullptr);
}

void Component::cancelInvoke(const std::string& method) {
    Runtime::current().cancelDelayedCalls(*this, &method);
}

bool Component::isInvoking(const std::string& method) const {
    return Runtime::current().hasDelayedCall(*this, method);
}

bool Component::callMethod(std::string_view method) {
    return callMethod(method, Json());
}

bool Component::callMethod(std::string_view method, const Json& argument) {
    // Built with a method name, Fields turns reflect() into a lookup: the component's declarations
    // run and takeMethod() yields the match, empty when none was declared.
    Fields finder(method, this);
    reflect(finder);
    auto call = finder.takeMethod();
    if (!call) {
        Log::error("No method '" + std::string(method) + "' on " + typeName() + " of '" +
                   gameObject().name() + "'");
        return false;
    }
    call(argument);
    return true;
}

}  // namespace engine
