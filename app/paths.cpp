/*
 * Works out the default folders from the environment and the running executable, and creates
 * neither of them.
 */
#include "app/paths.h"

#include <cstdlib>
#include <system_error>

namespace app {

std::filesystem::path defaultDataFolder() {
    constexpr const char* kGameFolder = "hidden-objects";
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / kGameFolder;
    const char* home = std::getenv("HOME");
    // An empty variable counts as unset; with no HOME either, the folder lies under the working
    // directory.
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / kGameFolder;
}

std::filesystem::path defaultResourcesFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto base = ec ? std::filesystem::current_path() : exe.parent_path();
    return base / "content" / "builtin";
}

}  // namespace app
