/*
 * Loads an archive, checks its name and content, and on a refusal unloads it before its file is
 * deleted.
 */
#include "game/cloud/CachedArchive.h"

#include <system_error>

#include "engine/archive/archive_check.h"
#include "engine/archive/archive_loader.h"
#include "engine/core/log.h"

namespace FirebaseMgr {
namespace {

void refuse(const std::filesystem::path& file, const std::string& reason) {
    engine::Log::error("Cached archive " + file.string() + " refused and deleted: " + reason);
    deleteCachedFile(file);
}

}  // namespace

bool loadCachedArchive(const std::filesystem::path& file, const std::string& name) {
    if (engine::ArchiveLoader::find(name)) return true;
    engine::ArchiveLoadResult result = engine::ArchiveLoader::load(file.string());
    if (!result) {
        refuse(file, result.error);
        return false;
    }
    const std::string carried = result.archive->name();
    // The content is checked only when the name matches; an empty text means no problem.
    std::string problem = carried == name ? engine::archiveLoadProblem(*result.archive)
                                          : "it carries the name '" + carried + "'";
    if (!problem.empty()) {
        // Unloaded under the name it carries: a file asked for as level3 that carries level4 is
        // unloaded as level4.
        engine::ArchiveLoader::unload(carried);
        refuse(file, problem);
        return false;
    }
    return true;
}

bool deleteCachedFile(const std::filesystem::path& file) {
    std::error_code ec;
    // A file that does not exist is no error here, so the result is then true.
    std::filesystem::remove(file, ec);
    if (ec) engine::Log::error("Error: " + file.string() + ": " + ec.message());
    return !ec;
}

}  // namespace FirebaseMgr
