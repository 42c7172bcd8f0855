/*
 * Gives the scene manager resolvers that turn a path or template name into a SceneSource, or
 * nullopt when they have none for it. The archive resolvers pass on an already parsed document,
 * while the file resolver reads text from disk. That one opens only paths on an allow list, which
 * loadSceneArgument extends just before it asks for the load. SceneFiles::install must have run on
 * the same manager for such a file to open.
 */
#include "app/scene_sources.h"

#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "engine/archive/archive_assets.h"
#include "engine/archive/archive_loader.h"
#include "engine/core/context.h"
#include "engine/core/log.h"

namespace app {
namespace {

struct AllowedFiles {
    // The transparent comparator lets a string_view be looked up without building a string. Paths
    // match by exact text, so "a.json" and "./a.json" are different entries.
    std::set<std::string, std::less<>> files;
};
std::set<std::string, std::less<>>& allowedFiles() {
    return engine::Context::current().get<AllowedFiles>().files;
}

std::optional<engine::SceneSource> sceneFromArchive(std::string_view path) {
    auto archive = engine::ArchiveLoader::findScene(path);
    if (!archive) return std::nullopt;
    // The archive parsed the scene when it was read; the builder takes that document as it is,
    // so the text is not copied.
    return engine::SceneSource{archive->name() + ":" + std::string(path),
                               {},
                               engine::ArchiveAssets::of(archive),
                               archive->sceneDocument(path)};
}

std::optional<engine::SceneSource> templateFromArchive(std::string_view name) {
    auto archive = engine::ArchiveLoader::findTemplate(name);
    if (!archive) return std::nullopt;
    return engine::SceneSource{archive->name() + ":" + std::string(name),
                               {},
                               engine::ArchiveAssets::of(archive),
                               archive->templateDocument(name)};
}

// The largest archive member; a scene file given on the command line gets no more.
constexpr std::uintmax_t kMaxSceneFileBytes = engine::ArchiveLimits{}.maxMemberBytes;

std::optional<engine::SceneSource> sceneFromFile(std::string_view path) {
    if (!allowedFiles().contains(path)) return std::nullopt;
    std::error_code ec;
    // On an error file_size returns the largest uintmax_t, which would pass for an oversized file;
    // the ec test, evaluated after the call, leaves that case to the open below.
    if (std::filesystem::file_size(path, ec) > kMaxSceneFileBytes && !ec) {
        engine::Log::error("Scene file " + std::string(path) + " is larger than " +
                           std::to_string(kMaxSceneFileBytes) + " bytes");
        return std::nullopt;
    }
    std::ifstream in{std::string(path), std::ios::binary};
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    // Pictures sit in pictures/ beside the scene file.
    auto folder = std::filesystem::path(path).parent_path();
    return engine::SceneSource{std::string(path), text.str(),
                               std::make_shared<engine::FolderAssets>(folder)};
}

}  // namespace

void addArchiveSources(engine::SceneManager& scenes) {
    scenes.addPathResolver(sceneFromArchive);
    scenes.addTemplateResolver(templateFromArchive);
}

bool loadSceneArgument(engine::SceneManager& scenes, const std::string& indexOrPath) {
    // At most five digits count as a build index, so stoi cannot overflow: "12" is index 12, but
    // "123456" is taken as a path.
    const bool isIndex = !indexOrPath.empty() && indexOrPath.size() < 6 &&
                         indexOrPath.find_first_not_of("0123456789") == std::string::npos;
    if (isIndex) return scenes.loadSceneNow(std::stoi(indexOrPath));
    std::error_code ec;
    // Must come before the load, since sceneFromFile refuses a path that is not yet listed.
    if (std::filesystem::is_regular_file(indexOrPath, ec)) SceneFiles::allow(indexOrPath);
    return scenes.loadSceneNow(indexOrPath);
}

void SceneFiles::install(engine::SceneManager& scenes) {
    scenes.addPathResolver(sceneFromFile);
}

void SceneFiles::allow(const std::string& path) {
    allowedFiles().insert(path);
}

void SceneFiles::clear() {
    allowedFiles().clear();
}

}  // namespace app
