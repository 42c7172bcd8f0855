// Scene and template files through the loader the game uses: the text is opened as a build
// scene (objects built, then awake and onEnable), one frame runs, and the same text is
// instantiated as a template. A file the loader refuses must be refused with a logged error,
// never by a crash.
#include "app/modules.h"
#include "engine/scene/runtime.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    app::installAllModules(engine::Context::current());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quietLog();
    const std::string text = fuzz::asText(data, size);
    auto assets = std::make_shared<fuzz::MemoryAssets>();
    engine::Runtime rt;
    rt.scenes().setBuildList({{"Fuzz/Scene", [&] {
                                   return std::optional<engine::SceneSource>(
                                       engine::SceneSource{"fuzz-scene.json", text, assets});
                               }}});
    if (rt.scenes().loadSceneNow(0)) rt.frame(1.0f / 60.0f);
    rt.scenes().instantiate(engine::SceneSource{"fuzz-template.json", text, assets});
    return 0;
}
