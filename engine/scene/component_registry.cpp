#include "engine/scene/component_registry.h"

namespace engine {

std::map<std::string, ComponentRegistry::Entry, std::less<>>& ComponentRegistry::types() {
    static std::map<std::string, Entry, std::less<>> t;
    return t;
}

std::map<std::type_index, const std::string*>& ComponentRegistry::typeNames() {
    static std::map<std::type_index, const std::string*> n;
    return n;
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
    static const std::string none;
    auto it = typeNames().find(type);
    return it == typeNames().end() ? none : *it->second;
}

}  // namespace engine
