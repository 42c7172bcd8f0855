#pragma once
// One loaded level or template archive: its manifest and its members, all held in memory.
// Pictures are decoded once at load time and shared with whoever draws them.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/bitmap.h"

namespace engine {

struct ArchiveSceneEntry {
    std::string path;  // the name the game opens the scene by, e.g. "Levels/Level 2"
    std::string file;  // member holding the scene's JSON
};

struct ArchiveTemplateEntry {
    std::string name;  // e.g. "Scroll"
    std::string file;  // member holding the template's JSON
};

struct ArchiveContents {
    std::string name;      // from the manifest, e.g. "level2.3"
    std::string filePath;  // where it was loaded from
    std::vector<ArchiveSceneEntry> scenes;
    std::vector<ArchiveTemplateEntry> templates;
    // Every member that is not a picture, by member name.
    std::unordered_map<std::string, std::string> texts;
    // Parsed scene and template files, by member name.
    std::unordered_map<std::string, std::shared_ptr<const nlohmann::ordered_json>> documents;
    // Decoded pictures by their name below "pictures/", as scenes refer to them.
    std::unordered_map<std::string, std::shared_ptr<const Bitmap>> pictures;
};

class Archive {
public:
    explicit Archive(ArchiveContents contents) : contents_(std::move(contents)) {}

    const std::string& name() const { return contents_.name; }
    const std::string& filePath() const { return contents_.filePath; }
    const std::vector<ArchiveSceneEntry>& scenes() const { return contents_.scenes; }
    const std::vector<ArchiveTemplateEntry>& templates() const { return contents_.templates; }

    // In manifest order.
    std::vector<std::string> scenePaths() const;
    std::vector<std::string> templateNames() const;
    // Sorted, so listings are stable.
    std::vector<std::string> pictureNames() const;

    bool hasScene(std::string_view path) const { return sceneText(path) != nullptr; }
    bool hasTemplate(std::string_view name) const { return templateText(name) != nullptr; }

    // Null when the archive has no such scene, template or member.
    const std::string* sceneText(std::string_view path) const;
    const std::string* templateText(std::string_view name) const;
    const std::string* memberText(std::string_view memberName) const;
    // The parsed file of a scene or template, parsed once when the archive was read.
    std::shared_ptr<const nlohmann::ordered_json> sceneDocument(std::string_view path) const;
    std::shared_ptr<const nlohmann::ordered_json> templateDocument(std::string_view name) const;
    // `name` is relative to "pictures/" ("bell.png"); null when absent.
    std::shared_ptr<const Bitmap> picture(std::string_view name) const;

private:
    ArchiveContents contents_;
};

}  // namespace engine
