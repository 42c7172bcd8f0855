/*
 * Runs SceneBuilder's checks over an archive's scenes, then its templates, and stops at the first
 * problem. It uses the documents kept from reading the archive, so no JSON is parsed here.
 */
#include "engine/archive/archive_check.h"

#include <set>

#include "engine/scene/scene.h"

namespace engine {

std::string archiveLoadProblem(const Archive& archive) {
    // A member named by several entries is checked once; labels are those a load logs.
    std::set<std::string> checked;
    std::string error;
    for (const auto& scene : archive.scenes()) {
        // The kind is part of the key: a file listed both as a scene and as a template gets both
        // checks.
        if (!checked.insert("scene " + scene.file).second) continue;
        const auto document = archive.sceneDocument(scene.path);
        if (!document) return "scene '" + scene.path + "' was not parsed";
        if (!SceneBuilder::checkScene(*document, archive.name() + ":" + scene.path, &error))
            return error;
    }
    for (const auto& entry : archive.templates()) {
        if (!checked.insert("template " + entry.file).second) continue;
        const auto document = archive.templateDocument(entry.name);
        if (!document) return "template '" + entry.name + "' was not parsed";
        if (!SceneBuilder::checkTemplate(*document, archive.name() + ":" + entry.name, &error))
            return error;
    }
    return "";
}

}  // namespace engine
