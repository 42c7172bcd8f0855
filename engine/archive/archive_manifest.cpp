/*
 * Turns an archive's manifest text into typed records, and parses and classifies the scene and
 * template files. Failures travel outward as text: a helper sets a reason that reads on from a
 * subject its caller puts in front, such as "manifest.json" before "is not a JSON object". The
 * manifest parser checks only the shape of the records; whether a named file is in the archive is
 * left to the caller.
 */
#include "engine/archive/archive_manifest.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_json.h"

namespace engine {
namespace {

using nlohmann::json;

// A manifest is a flat list of records.
constexpr int kMaxManifestDepth = 8;

std::optional<json> parseJson(std::string_view text, std::string* error) {
    std::string reason;
    auto parsed = parseJsonText<json>(text, kMaxManifestDepth, &reason);
    if (!parsed) *error = "does not parse: " + reason;
    return parsed;
}

// contains() comes first because operator[] on a const json must not be given a missing key.
bool isText(const json& record, const char* key) {
    return record.contains(key) && record[key].is_string();
}

// Reads the list `key` of {keyName: text, "file": text} records; a missing list is empty.
template <typename Entry>
bool readEntries(const json& manifest, const char* key, const char* keyName,
                 std::string Entry::*keyField, std::vector<Entry>& out, std::string* error) {
    if (!manifest.contains(key)) return true;
    const json& list = manifest[key];
    if (!list.is_array()) {
        *error = std::string("'") + key + "' is not a list";
        return false;
    }
    // 256 records pass and 257 are refused before one is copied. For scenes the full error then
    // reads "manifest.json lists 257 scenes, more than the cap of 256".
    if (list.size() > kMaxManifestEntries) {
        *error = std::string("lists ") + std::to_string(list.size()) + " " + key +
                 ", more than the cap of " + std::to_string(kMaxManifestEntries);
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const json& record = list[i];
        if (!record.is_object() || !isText(record, keyName) || !isText(record, "file")) {
            *error = std::string("entry ") + std::to_string(i) + " of '" + key + "' needs texts '" +
                     keyName + "' and 'file'";
            return false;
        }
        Entry entry;
        // keyField selects the member that takes the name: for scenes, the text under "path" goes
        // into ArchiveSceneEntry::path.
        entry.*keyField = record[keyName].get<std::string>();
        entry.file = record["file"].get<std::string>();
        out.push_back(std::move(entry));
    }
    return true;
}

}  // namespace

std::optional<ArchiveManifest> parseArchiveManifest(std::string_view text, std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<ArchiveManifest> {
        *error = std::string(kManifestMember) + " " + reason;
        return std::nullopt;
    };
    std::string reason;
    auto root = parseJson(text, &reason);
    if (!root) return fail(reason);
    if (!root->is_object()) return fail("is not a JSON object");
    // isText must come first: get() throws when the value is not a text, and here a wrong type
    // should become a plain reason.
    if (!isText(*root, "name") || (*root)["name"].get<std::string>().empty())
        return fail("has no archive name");
    ArchiveManifest manifest;
    manifest.name = (*root)["name"].get<std::string>();
    if (!readEntries(*root, "scenes", "path", &ArchiveSceneEntry::path, manifest.scenes, &reason) ||
        !readEntries(*root, "templates", "name", &ArchiveTemplateEntry::name, manifest.templates,
                     &reason))
        return fail(reason);
    return manifest;
}

namespace {
// A root that is not an object has no keys to search, so it goes straight to end() and the answer
// is false.
bool holds(const nlohmann::ordered_json& root, const char* key, bool wantsList) {
    auto it = root.is_object() ? root.find(key) : root.end();
    return it != root.end() && (wantsList ? it->is_array() : it->is_object());
}
}  // namespace

JsonDocument parseDocument(std::string_view text, std::string* problem) {
    std::string reason;
    auto root = parseSceneJson(text, kMaxSceneJsonDepth, &reason);
    if (!root) {
        *problem = "does not parse: " + reason;
        return nullptr;
    }
    return std::make_shared<const nlohmann::ordered_json>(std::move(*root));
}

bool isSceneDocument(const nlohmann::ordered_json& document, std::string* problem) {
    if (holds(document, "objects", true)) return true;
    *problem = "is not a scene (no 'objects' list)";
    return false;
}

bool isTemplateDocument(const nlohmann::ordered_json& document, std::string* problem) {
    if (holds(document, "object", false)) return true;
    *problem = "is not a template (no root 'object')";
    return false;
}

}  // namespace engine
