#include "tools/levelgen/scene_check.h"

#include "app/modules.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "tools/levelgen/content_error.h"

namespace levelgen {

void checkSceneDocument(const nlohmann::json& document, const std::string& label) {
    // A context of the game's own modules, so every component type and field is known; the
    // loader builds objects without running any lifecycle step.
    app::GameContext context;
    engine::Runtime runtime;
    std::string error;
    auto roots = engine::SceneBuilder::build(engine::Json(document), label, nullptr, &error);
    if (!roots) throw ContentError("refused by the game's scene loader: " + error);
    for (auto& root : *roots) engine::SceneBuilder::discard(std::move(root));
}

}  // namespace levelgen
