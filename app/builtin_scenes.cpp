/*
 * Turns the entries of build.json into scene and template sources whose files are read only when a
 * scene or template is asked for. Both public functions read the list on their own and hand it to
 * the scene code as callbacks. Each callback shares ownership of a FolderAssets, so it keeps
 * working after the function that made it has returned.
 */
#include "app/builtin_scenes.h"

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/scene/asset_source.h"

namespace app {
namespace {

using engine::Log;

std::optional<engine::Json> readJson(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::warning("No built-in scenes: " + file.string() + " cannot be read");
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off by the last argument, bad text gives a discarded value, which the
    // next test catches.
    auto parsed = engine::Json::parse(text.str(), nullptr, false);
    if (parsed.is_discarded()) {
        Log::error("Build list " + file.string() + " is not valid JSON");
        return std::nullopt;
    }
    return parsed;
}

// An entry that is no object, a missing member and a value that is no string all give "", so
// callers need one test: {"path": 5} reads like an absent path.
std::string textMember(const engine::Json& entry, const char* name) {
    if (!entry.is_object()) return {};
    auto it = entry.find(name);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

engine::BuildEntry entryFor(const std::string& path, const std::string& file,
                            const std::filesystem::path& resourcesDir,
                            const std::shared_ptr<engine::FolderAssets>& assets) {
    // Captured by copy, since the callback runs long after the caller's loop variables are gone.
    return {path, [=]() -> std::optional<engine::SceneSource> {
                auto text = assets->text(file);
                if (!text) return std::nullopt;
                return engine::SceneSource{(resourcesDir / file).string(), *text, assets};
            }};
}

// As many as an archive may hold.
constexpr size_t kMaxTemplates = 256;

}  // namespace

std::vector<engine::BuildEntry> readBuildList(const std::filesystem::path& resourcesDir) {
    const auto listFile = resourcesDir / "build.json";
    auto json = readJson(listFile);
    if (!json) return {};
    if (!json->is_object() || !json->contains("scenes") || !(*json)["scenes"].is_array()) {
        Log::error("Build list " + listFile.string() + " has no \"scenes\" array");
        return {};
    }
    auto assets = std::make_shared<engine::FolderAssets>(resourcesDir);
    std::vector<engine::BuildEntry> list;
    for (const auto& entry : (*json)["scenes"]) {
        const auto path = textMember(entry, "path");
        const auto file = textMember(entry, "file");
        // The file name goes through FolderAssets, which refuses names leaving the folder.
        if (path.empty() || file.empty()) {
            // Earlier entries were all appended, so the list's size is the failing entry's index:
            // a bad third entry is reported as 2. The whole list is dropped, because skipping one
            // entry would shift the index of the scenes after it.
            Log::error("Build list " + listFile.string() + ": entry " +
                       std::to_string(list.size()) + " needs \"path\" and \"file\" texts");
            return {};
        }
        list.push_back(entryFor(path, file, resourcesDir, assets));
    }
    return list;
}

void addBuiltinTemplates(engine::SceneManager& scenes, const std::filesystem::path& resourcesDir) {
    const auto listFile = resourcesDir / "build.json";
    auto json = readJson(listFile);
    // Templates are optional, so a list without them is no error and passes in silence.
    if (!json || !json->is_object() || !json->contains("templates")) return;
    const engine::Json& list = (*json)["templates"];
    if (!list.is_array() || list.size() > kMaxTemplates) {
        Log::error("Build list " + listFile.string() +
                   ": \"templates\" must be a list of at most " + std::to_string(kMaxTemplates));
        return;
    }
    // The transparent std::less<> lets find take a string_view directly. A name given twice keeps
    // its last file.
    auto files = std::make_shared<std::map<std::string, std::string, std::less<>>>();
    for (const auto& entry : list) {
        const auto name = textMember(entry, "name");
        const auto file = textMember(entry, "file");
        if (name.empty() || file.empty()) {
            Log::error("Build list " + listFile.string() +
                       ": each template needs \"name\" and \"file\" texts");
            // The resolver is added only after the loop, so one bad entry leaves no template
            // registered.
            return;
        }
        (*files)[name] = file;
    }
    auto assets = std::make_shared<engine::FolderAssets>(resourcesDir);
    scenes.addTemplateResolver([=](std::string_view name) -> std::optional<engine::SceneSource> {
        const auto found = files->find(name);
        if (found == files->end()) return std::nullopt;
        auto text = assets->text(found->second);
        if (!text) return std::nullopt;
        return engine::SceneSource{(resourcesDir / found->second).string(), *text, assets};
    });
}

}  // namespace app
