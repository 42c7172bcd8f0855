/*
 * Answers lookups on one archive's contents without changing them. Scene and template lookups take
 * two steps: the name is matched against the manifest's entries in order, then the entry's file is
 * looked up among the texts or the parsed documents. Names must match exactly, and a miss gives
 * null without logging.
 */
#include "engine/archive/archive.h"

#include <algorithm>

namespace engine {

std::vector<std::string> Archive::scenePaths() const {
    std::vector<std::string> paths;
    for (const auto& scene : contents_.scenes) paths.push_back(scene.path);
    return paths;
}

std::vector<std::string> Archive::templateNames() const {
    std::vector<std::string> names;
    for (const auto& entry : contents_.templates) names.push_back(entry.name);
    return names;
}

std::vector<std::string> Archive::pictureNames() const {
    std::vector<std::string> names;
    for (const auto& [name, image] : contents_.pictures) names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// The first entry with this path decides, even when its file is not among the texts. The pointer
// leads into contents_, so it is valid only as long as the archive lives.
const std::string* Archive::sceneText(std::string_view path) const {
    for (const auto& scene : contents_.scenes)
        if (scene.path == path) return memberText(scene.file);
    return nullptr;
}

const std::string* Archive::templateText(std::string_view name) const {
    for (const auto& entry : contents_.templates)
        if (entry.name == name) return memberText(entry.file);
    return nullptr;
}

namespace {
// Hands out a share of the parsed document, so a caller may keep it after the archive is gone.
std::shared_ptr<const nlohmann::ordered_json> documentOf(const ArchiveContents& contents,
                                                         const std::string& file) {
    auto it = contents.documents.find(file);
    return it == contents.documents.end() ? nullptr : it->second;
}
}  // namespace

std::shared_ptr<const nlohmann::ordered_json> Archive::sceneDocument(std::string_view path) const {
    for (const auto& scene : contents_.scenes)
        if (scene.path == path) return documentOf(contents_, scene.file);
    return nullptr;
}

std::shared_ptr<const nlohmann::ordered_json> Archive::templateDocument(
    std::string_view name) const {
    for (const auto& entry : contents_.templates)
        if (entry.name == name) return documentOf(contents_, entry.file);
    return nullptr;
}

const std::string* Archive::memberText(std::string_view memberName) const {
    // The map is searched by std::string, so the view is copied into one first.
    auto it = contents_.texts.find(std::string(memberName));
    return it == contents_.texts.end() ? nullptr : &it->second;
}

std::shared_ptr<const Bitmap> Archive::picture(std::string_view name) const {
    auto it = contents_.pictures.find(std::string(name));
    return it == contents_.pictures.end() ? nullptr : it->second;
}

}  // namespace engine
