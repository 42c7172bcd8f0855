#include "engine/archive/archive_manifest.h"

#include <nlohmann/json.hpp>

namespace engine {
namespace {

using nlohmann::json;

std::optional<json> parseJson(std::string_view text, std::string* error) {
    try {
        return json::parse(text);
    } catch (const json::parse_error& e) {
        *error = std::string("does not parse: ") + e.what();
        return std::nullopt;
    }
}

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
    for (size_t i = 0; i < list.size(); ++i) {
        const json& record = list[i];
        if (!record.is_object() || !isText(record, keyName) || !isText(record, "file")) {
            *error = std::string("entry ") + std::to_string(i) + " of '" + key + "' needs texts '" +
                     keyName + "' and 'file'";
            return false;
        }
        Entry entry;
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
JsonDocument parseDocument(std::string_view text, const char* key, bool wantsList,
                           const char* notThis, std::string* problem) {
    try {
        auto root = std::make_shared<nlohmann::ordered_json>(nlohmann::ordered_json::parse(text));
        auto it = root->is_object() ? root->find(key) : root->end();
        if (it == root->end() || (wantsList ? !it->is_array() : !it->is_object())) {
            *problem = notThis;
            return nullptr;
        }
        return root;
    } catch (const nlohmann::ordered_json::parse_error& e) {
        *problem = std::string("does not parse: ") + e.what();
        return nullptr;
    }
}
}  // namespace

JsonDocument parseSceneFile(std::string_view text, std::string* problem) {
    return parseDocument(text, "objects", true, "is not a scene (no 'objects' list)", problem);
}

JsonDocument parseTemplateFile(std::string_view text, std::string* problem) {
    return parseDocument(text, "object", false, "is not a template (no root 'object')", problem);
}

}  // namespace engine
