#pragma once
// The build list of the built-in scenes, from <resources>/build.json:
// {"scenes": [{"path": "Scenes/Home", "file": "scenes/home.json"}, ...]}, index 0 first.
// Scene files are read when opened; their pictures come from <resources>/pictures/.
#include <filesystem>
#include <vector>

#include "engine/scene/scene.h"

namespace app {

// An empty list, after logging why, when the file is missing or malformed.
std::vector<engine::BuildEntry> readBuildList(const std::filesystem::path& resourcesDir);
// The object templates of the same file's optional "templates" list ([{"name", "file"}, ...]),
// found by name; a malformed list is logged and adds none.
void addBuiltinTemplates(engine::SceneManager& scenes, const std::filesystem::path& resourcesDir);

}  // namespace app
