#pragma once
// Component types by the names scene files use.
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/scene/component.h"

namespace engine {

class ComponentRegistry {
public:
    using Factory = std::function<Component&(GameObject&)>;

    template <class T>
    static void add(const std::string& name) {
        auto& entry = types()[name];
        entry.factory = [](GameObject& go) -> Component& { return go.addComponent<T>(); };
        typeNames()[typeid(T)] = &types().find(name)->first;
    }
    // Adds a component of the named type to the object; nullptr for an unknown name.
    static Component* create(std::string_view name, GameObject& object);
    static bool has(std::string_view name);
    // The scene-file name of a component's type, or "" when it is not registered.
    static const std::string& nameOf(std::type_index type);

private:
    struct Entry {
        Factory factory;
    };
    struct Tables;  // the current context's
    static std::map<std::string, Entry, std::less<>>& types();
    static std::map<std::type_index, const std::string*>& typeNames();
};

}  // namespace engine
