// Scene and template files through the loader the game uses: the text is opened as a build
// scene (objects built, then awake and onEnable), one frame runs, and the same text is
// instantiated as a template. A file the loader refuses must be refused with a logged error,
// never by a crash. The loader's one-pass parse must also give the tree nlohmann's parser gives
// (keys in the same order), or refuse what it refuses with the same message.
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_json.h"
#include "fuzz/game_modules.h"
#include "fuzz/json_mutator.h"

HOG_FUZZ_JSON_MUTATOR

HOG_FUZZ_GAME_MODULES

namespace {

// Also shows a whole number apart from the same number with a fraction.
std::string dumped(const engine::Json& value) {
    return value.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void expectTheLibrarysTree(const std::string& text) {
    std::string libraryError, error;
    auto expected =
        engine::parseJsonText<engine::Json>(text, engine::kMaxSceneJsonDepth, &libraryError);
    const auto parsed = engine::parseSceneJson(text, engine::kMaxSceneJsonDepth, &error);
    // A text too deep for the cap is refused by the two at different points: only that it is.
    const bool sameOutcome = expected.has_value() == parsed.has_value();
    const bool same = sameOutcome &&
                      (expected ? dumped(*expected) == dumped(*parsed)
                                : error == libraryError || libraryError.starts_with("values nest"));
    if (same) return;
    std::fprintf(stderr, "scene parse differs: '%s' / '%s'\n", error.c_str(), libraryError.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SceneRun run(data, size);
    expectTheLibrarysTree(run.text);
    run.setBuildScene("Fuzz/Scene", {"fuzz-scene.json", run.text, run.assets});
    if (run.rt.scenes().loadSceneNow(0)) run.rt.frame(1.0f / 60.0f);
    run.rt.scenes().instantiate(engine::SceneSource{"fuzz-template.json", run.text, run.assets});
    return 0;
}
