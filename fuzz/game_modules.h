#pragma once
// For the targets that load scenes, templates or archives: the game's modules are installed once,
// before the first input, so every component type and field is known as in the app. A target
// uses it with
//   HOG_FUZZ_GAME_MODULES
// at file scope, and a SceneRun for each input that it opens as a scene.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/modules.h"
#include "engine/core/context.h"
#include "engine/scene/runtime.h"
#include "fuzz/fuzz_support.h"

#define HOG_FUZZ_GAME_MODULES                               \
    extern "C" int LLVMFuzzerInitialize(int*, char***) {    \
        fuzz::quietLog();                                   \
        app::installAllModules(engine::Context::current()); \
        return 0;                                           \
    }

namespace fuzz {

// One input's run: the log quiet, the input as text, pictures and texts held in memory, and a
// fresh runtime, dropped in the reverse order.
struct SceneRun {
    SceneRun(const uint8_t* data, size_t size) : text((quietLog(), asText(data, size))) {}

    // The build list becomes this one scene, build index 0.
    void setBuildScene(std::string path, engine::SceneSource source) {
        rt.scenes().setBuildList({{std::move(path), [source = std::move(source)] {
                                       return std::optional<engine::SceneSource>(source);
                                   }}});
    }

    const std::string text;
    const std::shared_ptr<MemoryAssets> assets = std::make_shared<MemoryAssets>();
    engine::Runtime rt;
};

}  // namespace fuzz
