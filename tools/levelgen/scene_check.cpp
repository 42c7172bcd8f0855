#include "tools/levelgen/scene_check.h"

#include <memory>

#include "app/registry.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "tools/levelgen/content_error.h"

namespace levelgen {

void checkSceneDocument(const nlohmann::json& document, const std::string& label) {
    app::registerAllComponents();
    // The loader builds objects into the current runtime without running any lifecycle step.
    std::unique_ptr<engine::Runtime> own;
    if (!engine::Runtime::exists()) own = std::make_unique<engine::Runtime>();
    engine::Runtime& runtime = engine::Runtime::current();
    std::string error;
    auto roots = engine::SceneBuilder::build(engine::Json(document), label, nullptr, &error);
    if (!roots) throw ContentError("refused by the game's scene loader: " + error);
    for (auto& root : *roots) runtime.freeSubtree(std::move(root), false);
}

}  // namespace levelgen
