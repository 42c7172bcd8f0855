/*
 * Stores and runs the calls that a scene binds to a control. The codec keeps an argument as raw
 * JSON, so whether it suits the method shows only when the call runs. invokeCalls() picks the
 * argument, resolves the target and hands both to callOn(); a call that fails is logged and the
 * ones after it still run.
 */
#include "engine/ui/persistent_call.h"

#include "engine/core/log.h"

namespace engine {

void FieldCodec<CallArgument>::write(Json& out, const CallArgument& value, SaveContext&) {
    out = value.value;
}

void FieldCodec<CallArgument>::read(const Json& in, CallArgument& value, LoadContext& ctx,
                                    const char* name) {
    if (in.is_null() || in.is_boolean() || in.is_number() || in.is_string())
        value.value = in;
    else
        detail::typeError(ctx, name, "a number, text, boolean or null");
}

namespace {

// An object's components are asked in order and the first to accept the method ends the search, so
// a second component with the same method is not called.
bool callOn(Object* target, const std::string& method, const Json& argument) {
    if (auto* component = dynamic_cast<Component*>(target))
        return component->callMethod(method, argument);
    if (auto* object = dynamic_cast<GameObject*>(target)) {
        for (const auto& c : object->components())
            if (!c->isDestroying() && c->callMethod(method, argument)) return true;
    }
    return false;
}

}  // namespace

void invokeCalls(const std::vector<PersistentCall>& calls, const Json& controlValue,
                 const Component& control) {
    for (const PersistentCall& call : calls) {
        // With a controlValue of 0.5, a null argument passes 0.5 and an argument of 2 passes 2.
        const Json& argument = call.argument.value.is_null() ? controlValue : call.argument.value;
        Object* target = call.target.get();
        if (!target) {
            Log::error("'" + control.gameObject().name() + "': the target of '" + call.method +
                       "' is gone");
            continue;
        }
        bool called = false;
        try {
            called = callOn(target, call.method, argument);
        } catch (const std::exception& e) {  // a value of the wrong type or out of range
            Log::error("'" + control.gameObject().name() + "': the argument of '" + call.method +
                       "' does not fit: " + e.what());
            continue;
        }
        if (!called)
            Log::error("'" + control.gameObject().name() + "': no method '" + call.method +
                       "' on its target");
    }
}

}  // namespace engine
