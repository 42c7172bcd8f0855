#pragma once
// Where generated content goes: the built-in scene folder of the game and the archives laid out
// like the cloud store.
#include <nlohmann/json.hpp>
#include <string>

#include "tools/levelgen/level_builder.h"
#include "tools/levelgen/level_thumbnail.h"

namespace levelgen {

// build.json, scenes/home.json, scenes/level1.json and level 1's pictures and controllers, and
// the built-in templates in templates/.
void writeBuiltinScenes(const std::string& folder, const BuiltLevel& level1);
// A level archive: manifest (named after the level and variant), the scene, its files.
void writeLevelArchive(const std::string& path, const BuiltLevel& level);
// A template archive holding one template file, its root object named `templateName`.
void writeTemplateArchive(const std::string& path, const std::string& archiveName,
                          const std::string& templateName, const std::string& templateFile);
// prefab1: the "Scroll" template, the home scene's level list, with the levels' thumbnails.
void writeScrollArchive(const std::string& path, const std::vector<LevelThumbnail>& thumbnails);

}  // namespace levelgen
