#pragma once
// Where scenes and templates opened by path or name come from, besides the build list: the
// loaded archives, and scene files named on the command line or in a script.
#include <filesystem>
#include <string>

#include "engine/scene/scene.h"

namespace app {

// Lets the scene manager open archives' scenes by path and their templates by name.
void addArchiveSources(engine::SceneManager& scenes);

// Scene JSON files outside the build, opened by their path as given. Only files allowed here
// open this way, so a path from downloaded data never reaches the file system.
// Loads now, outside a frame: a build index ("1"), a scene JSON file that exists, or a scene
// path of the build or of a loaded archive. False, after the scene manager logged why, on failure.
bool loadSceneArgument(engine::SceneManager& scenes, const std::string& indexOrPath);

class SceneFiles {
public:
    // Adds the resolver for allowed files to the scene manager.
    static void install(engine::SceneManager& scenes);
    static void allow(const std::string& path);
    static void clear();
};

}  // namespace app
