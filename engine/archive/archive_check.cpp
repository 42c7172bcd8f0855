#include "engine/archive/archive_check.h"

#include <set>

#include "engine/audio/wav_file.h"
#include "engine/render/sprite_picture.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

std::string pictureProblem(const Archive& archive, const std::string& name) {
    std::string error;
    const auto region = parsePictureName(name, &error);
    if (!region) return error;
    const auto image = archive.picture(region->file);
    if (!image) return "the archive has no picture '" + region->file + "'";
    if (!region->wholeFile &&
        (region->x + region->w > image->width || region->y + region->h > image->height))
        return "the rectangle lies outside the " + std::to_string(image->width) + "x" +
               std::to_string(image->height) + " picture";
    return "";
}

// A sound the archive does not carry leaves the level silent, which a level built without its
// sounds is meant to be; one it carries must decode.
std::string soundProblem(const Archive& archive, const std::string& name) {
    const std::string* bytes = archive.memberText("sounds/" + name);
    if (!bytes) return "";
    std::string why;
    if (!readWavFormat(*bytes, &why)) return "the sound does not decode: " + why;
    return "";
}

// The first picture or sound that an object of the subtree names and the archive cannot give.
std::string assetProblem(const Archive& archive, const GameObject& object,
                         const std::string& label) {
    for (const auto& component : object.components()) {
        AssetNames names;
        component->nameAssets(names);
        const std::string where =
            label + ": object '" + object.name() + "', component '" + component->typeName() + "': ";
        for (const std::string& picture : names.pictures)
            if (auto problem = pictureProblem(archive, picture); !problem.empty())
                return where + "picture '" + picture + "': " + problem;
        for (const std::string& sound : names.sounds)
            if (auto problem = soundProblem(archive, sound); !problem.empty())
                return where + "sound '" + sound + "': " + problem;
    }
    for (const auto& child : object.children())
        if (auto problem = assetProblem(archive, *child, label); !problem.empty()) return problem;
    return "";
}

// Builds the file's objects as a load does, and looks at what they name; nothing enters a scene.
std::string builtProblem(const Archive& archive, std::vector<std::unique_ptr<GameObject>> roots,
                         const std::string& label) {
    std::string problem;
    for (const auto& root : roots)
        if (problem.empty()) problem = assetProblem(archive, *root, label);
    for (auto& root : roots) SceneBuilder::discard(std::move(root));
    return problem;
}

}  // namespace

std::string archiveLoadProblem(const Archive& archive) {
    // A member named by several entries is checked once; labels are those a load logs.
    std::set<std::string> checked;
    std::string error;
    for (const auto& scene : archive.scenes()) {
        if (!checked.insert("scene " + scene.file).second) continue;
        const auto document = archive.sceneDocument(scene.path);
        if (!document) return "scene '" + scene.path + "' was not parsed";
        const std::string label = archive.name() + ":" + scene.path;
        auto roots = SceneBuilder::build(*document, label, nullptr, &error);
        if (!roots) return error;
        if (auto problem = builtProblem(archive, std::move(*roots), label); !problem.empty())
            return problem;
    }
    for (const auto& entry : archive.templates()) {
        if (!checked.insert("template " + entry.file).second) continue;
        const auto document = archive.templateDocument(entry.name);
        if (!document) return "template '" + entry.name + "' was not parsed";
        const std::string label = archive.name() + ":" + entry.name;
        auto root = SceneBuilder::buildTemplate(*document, label, nullptr, &error);
        if (!root) return error;
        std::vector<std::unique_ptr<GameObject>> roots;
        roots.push_back(std::move(root));
        if (auto problem = builtProblem(archive, std::move(roots), label); !problem.empty())
            return problem;
    }
    return "";
}

}  // namespace engine
