// Animation controller files as an Animator plays them: the text is the controller of an object
// with a child, its default clip plays, every trigger it names is set in turn, and frames run
// with ordinary and stalled steps. A malformed file must be a logged error, never a crash.
#include "app/modules.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "fuzz/fuzz_support.h"
#include "fuzz/json_mutator.h"

namespace {

const char* const kScene = R"({"objects": [{"name": "Animated",
  "components": [{"type": "SpriteRenderer"}, {"type": "Animator", "controller": "anims/fuzz.json"}],
  "children": [{"name": "Child", "components": [{"type": "SpriteRenderer"}]}]}]})";

}  // namespace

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
    assets->texts["anims/fuzz.json"] = text;
    engine::Runtime rt;
    rt.scenes().setBuildList({{"Fuzz/Animated", [&] {
                                   return std::optional<engine::SceneSource>(
                                       engine::SceneSource{"animated.json", kScene, assets});
                               }}});
    if (!rt.scenes().loadSceneNow(0)) std::abort();  // the fixed scene itself must load
    auto* animator = rt.find("Animated")->getComponent<engine::Animator>();
    std::string error;
    auto controller = engine::AnimatorController::parse(text, &error);
    for (int i = 0; i < 3; ++i) rt.frame(1.0f / 60.0f);
    if (controller)
        for (const auto& [trigger, clip] : controller->triggers) {
            animator->setTrigger(trigger);
            rt.frame(1.0f / 60.0f);
        }
    rt.frame(1.0f);  // a stall: the clock counts it as its longest step
    return 0;
}
