#pragma once
// manifest.json at an archive's root: the archive's name, its scene paths and its templates,
// each with the member that holds its JSON.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/archive.h"

namespace engine {

inline constexpr std::string_view kManifestMember = "manifest.json";
// Scene paths, and templates, one manifest may list: far more than an archive holds, few enough
// that checking each costs little.
inline constexpr size_t kMaxManifestEntries = 256;

struct ArchiveManifest {
    std::string name;
    std::vector<ArchiveSceneEntry> scenes;
    std::vector<ArchiveTemplateEntry> templates;
};

// On failure returns nothing and sets *error to the reason.
std::optional<ArchiveManifest> parseArchiveManifest(std::string_view text, std::string* error);

// A scene or template file of an archive, parsed once when the archive is read and kept, so that
// opening the scene does not parse it again. Null with *problem set when it does not parse.
using JsonDocument = std::shared_ptr<const nlohmann::ordered_json>;
JsonDocument parseDocument(std::string_view text, std::string* problem);
// A scene holds an "objects" list, a template one root "object"; false with *problem saying
// what the file is not.
bool isSceneDocument(const nlohmann::ordered_json& document, std::string* problem);
bool isTemplateDocument(const nlohmann::ordered_json& document, std::string* problem);

}  // namespace engine
