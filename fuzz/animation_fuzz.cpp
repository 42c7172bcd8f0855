// Animation controller files as an Animator plays them: the text is the controller of an object
// with a child, its default clip plays, every trigger it names is set in turn, and frames run
// with ordinary and stalled steps. A malformed file must be a logged error, never a crash.
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "fuzz/game_modules.h"
#include "fuzz/json_mutator.h"

namespace {

const char* const kScene = R"({"objects": [{"name": "Animated",
  "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anims/fuzz.json"}],
  "children": [{"name": "Child", "components": [{"type": "SpriteRenderer"}]}]}]})";

}  // namespace

HOG_FUZZ_JSON_MUTATOR

HOG_FUZZ_GAME_MODULES

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SceneRun run(data, size);
    run.assets->texts["anims/fuzz.json"] = run.text;
    run.setBuildScene("Fuzz/Animated", {"animated.json", kScene, run.assets});
    if (!run.rt.scenes().loadSceneNow(0)) std::abort();  // the fixed scene itself must load
    auto* animator = run.rt.find("Animated")->getComponent<engine::Animator>();
    std::string error;
    auto controller = engine::AnimatorController::parse(run.text, &error);
    for (int i = 0; i < 3; ++i) run.rt.frame(1.0f / 60.0f);
    if (controller)
        for (const auto& [trigger, clip] : controller->triggers) {
            animator->setTrigger(trigger);
            run.rt.frame(1.0f / 60.0f);
        }
    run.rt.frame(1.0f);  // a stall: the clock counts it as its longest step
    return 0;
}
