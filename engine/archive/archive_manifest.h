#pragma once
// manifest.json at an archive's root: the archive's name, its scene paths and its templates,
// each with the member that holds its JSON.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/archive.h"

namespace engine {

inline constexpr std::string_view kManifestMember = "manifest.json";

struct ArchiveManifest {
    std::string name;
    std::vector<ArchiveSceneEntry> scenes;
    std::vector<ArchiveTemplateEntry> templates;
};

// On failure returns nothing and sets *error to the reason.
std::optional<ArchiveManifest> parseArchiveManifest(std::string_view text, std::string* error);

// A scene holds an "objects" list, a template one root "object"; nothing when the text is such a
// file, else the reason.
using JsonDocument = std::shared_ptr<const nlohmann::ordered_json>;
// The parsed scene or template file, or null with *problem saying what is wrong with it. The
// archive keeps the document so that opening the scene does not parse it again.
JsonDocument parseSceneFile(std::string_view text, std::string* problem);
JsonDocument parseTemplateFile(std::string_view text, std::string* problem);

}  // namespace engine
