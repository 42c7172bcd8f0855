#pragma once
// Default folders of the executable.
#include <filesystem>

namespace app {

// $XDG_DATA_HOME/hidden-objects, or ~/.local/share/hidden-objects.
std::filesystem::path defaultDataFolder();
// <folder of the running executable>/content/builtin, where the build puts the built-in scenes.
std::filesystem::path defaultResourcesFolder();

}  // namespace app
