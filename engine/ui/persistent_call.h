#pragma once
// A call bound in a scene file: {"target": "#id", "method": "Name", "argument": value}. The
// target is a component, or an object whose components are asked in order for the method. The
// argument is a number, text, boolean or null; a null argument passes the control's own value
// to controls that have one (a slider's value, a toggle's state).
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace engine {

struct CallArgument {
    Json value;
};

template <>
struct FieldCodec<CallArgument> {
    static void read(const Json& in, CallArgument& value, LoadContext& ctx, const char* name);
    static void write(Json& out, const CallArgument& value, SaveContext&);
};

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    CallArgument argument;

    void reflect(Fields& f) {
        f.field("target", target).field("method", method).field("argument", argument);
    }
};

// Runs each call; a missing target or method logs an error naming the control and goes on.
void invokeCalls(const std::vector<PersistentCall>& calls, const Json& controlValue,
                 const Component& control);

}  // namespace engine
