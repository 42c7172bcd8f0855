#pragma once
// Reads a zip archive into memory: checks every member name and the caps, parses the manifest,
// the scenes and the templates, and decodes the pictures. Never writes to disk.
#include <memory>
#include <string>

#include "engine/archive/archive.h"
#include "engine/archive/archive_limits.h"

namespace engine {

struct ArchiveLoadResult {
    std::shared_ptr<const Archive> archive;
    std::string error;  // names the file and the reason when archive is null

    explicit operator bool() const { return archive != nullptr; }
};

ArchiveLoadResult readArchive(const std::string& path, const ArchiveLimits& limits);

}  // namespace engine
