/*
 * Maps scene-file names to component factories and component types back to those names. Both maps
 * live in the current Context, so a type registered under one context is found only while that
 * context is current.
 */
#include "engine/scene/component_registry.h"

#include "engine/core/context.h"

namespace engine {

struct ComponentRegistry::Tables {
    std::map<std::string, Entry, std::less<>> types;
    // Points at the keys of types, which stay in place because map nodes do not move when others
    // are inserted.
    std::map<std::type_index, const std::string*> typeNames;
};

std::map<std::string, ComponentRegistry::Entry, std::less<>>& ComponentRegistry::types() {
    return Context::current().get<Tables>().types;
}

std::map<std::type_index, const std::string*>& ComponentRegistry::typeNames() {
    return Context::current().get<Tables>().typeNames;
}

Component* ComponentRegistry::create(std::string_view name, GameObject& object) {
    auto it = types().find(name);
    if (it == types().end()) return nullptr;
    return &it->second.factory(object);
}

bool ComponentRegistry::has(std::string_view name) {
    return types().find(name) != types().end();
}

const std::string& ComponentRegistry::nameOf(std::type_index type) {
    // Static because the function returns a reference, which must outlive the call for
    // unregistered types too.
    static const std::string none;
    auto it = typeNames().find(type);
    return it == typeNames().end() ? none : *it->second;
}

}  // namespace engine
