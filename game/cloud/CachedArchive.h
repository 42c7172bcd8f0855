#pragma once
// Loading a cached archive file through the archive checks. A file that is refused (broken,
// over a cap, not carrying the name its file has, or holding a scene or template that would not
// load) is deleted and logged, and is never listed as loaded.
#include <filesystem>
#include <string>

namespace FirebaseMgr {

// True when an archive carrying `name` is loaded afterwards: it already was, or `file` passed.
bool loadCachedArchive(const std::filesystem::path& file, const std::string& name);

// Deletes the file if it exists; a failure is logged as "Error:" with the reason. False then.
bool deleteCachedFile(const std::filesystem::path& file);

}  // namespace FirebaseMgr
