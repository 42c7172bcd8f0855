/*
 * Loads an archive, asks archiveLoadProblem for a reason to refuse it, then prints either the
 * contents or the refusal. A file that does not load and one that loads with a problem both give
 * exit code 1 and one message on err.
 */
#include "app/check_archive_command.h"

#include "engine/archive/archive_check.h"
#include "engine/archive/archive_loader.h"

namespace app {
namespace {

void printArchive(const engine::Archive& archive, std::ostream& out) {
    out << "archive: " << archive.name() << "\n";
    out << "file: " << archive.filePath() << "\n";
    out << "scenes: " << archive.scenes().size() << "\n";
    for (const auto& scene : archive.scenes()) out << "  " << scene.path << "\n";
    out << "templates: " << archive.templates().size() << "\n";
    for (const auto& entry : archive.templates()) out << "  " << entry.name << "\n";
    out << "pictures: " << archive.pictureNames().size() << "\n";
}

}  // namespace

int checkArchiveCommand(const std::string& path, std::ostream& out, std::ostream& err) {
    engine::ArchiveLoadResult result = engine::ArchiveLoader::load(path);
    if (!result) {
        err << result.error << "\n";
        return 1;
    }
    const std::string problem = engine::archiveLoadProblem(*result.archive);
    // Unloading before the verdict is tested lets one call serve both the refusal and the success
    // path.
    engine::ArchiveLoader::unload(result.archive->name());
    if (!problem.empty()) {
        err << "Archive '" << path << "' refused: " << problem << "\n";
        return 1;
    }
    printArchive(*result.archive, out);
    return 0;
}

}  // namespace app
