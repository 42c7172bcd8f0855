#pragma once
// The archives loaded in this process, by name. An archive is refused, with the reason logged
// as an error, when it is broken or when one of the same name is already loaded; a refused
// archive is never listed. Safe to call from any thread.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/archive/archive.h"
#include "engine/archive/archive_limits.h"
#include "engine/archive/archive_reader.h"

namespace engine {

class ArchiveLoader {
public:
    static ArchiveLoadResult load(const std::string& path);

    // In load order.
    static std::vector<std::shared_ptr<const Archive>> loaded();
    static std::shared_ptr<const Archive> find(std::string_view name);
    // The first loaded archive holding that scene path or template name; null when none does.
    static std::shared_ptr<const Archive> findScene(std::string_view path);
    static std::shared_ptr<const Archive> findTemplate(std::string_view name);

    // Pictures already handed out stay valid: they are shared.
    static bool unload(std::string_view name);
    static void unloadAll();

    static void setLimits(const ArchiveLimits& limits);
    static ArchiveLimits limits();
};

}  // namespace engine
