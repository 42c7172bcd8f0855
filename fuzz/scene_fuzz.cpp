// Scene and template files through the loader the game uses: the text is opened as a build
// scene (objects built, then awake and onEnable), one frame runs, and the same text is
// instantiated as a template. A file the loader refuses must be refused with a logged error,
// never by a crash.
#include "engine/scene/runtime.h"
#include "fuzz/game_modules.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

HOG_FUZZ_GAME_MODULES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SceneRun run(data, size);
    run.setBuildScene("Fuzz/Scene", {"fuzz-scene.json", run.text, run.assets});
    if (run.rt.scenes().loadSceneNow(0)) run.rt.frame(1.0f / 60.0f);
    run.rt.scenes().instantiate(engine::SceneSource{"fuzz-template.json", run.text, run.assets});
    return 0;
}
