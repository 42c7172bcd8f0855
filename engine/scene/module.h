#pragma once
// A module of the engine, the game or the app: the types it adds to a context and the frame
// systems it installs into each runtime. The app's module table (app/modules.cpp) lists every
// module once; tests install the ones they need.
#include <string_view>

namespace engine {

class Runtime;

struct Module {
    std::string_view name;
    // Once per context, while that context is current: component types, script commands.
    void (*addTypes)() = nullptr;
    // Once per runtime: fills the module's frame slots with Runtime::installSystem.
    void (*installSystems)(Runtime&) = nullptr;
};

}  // namespace engine
