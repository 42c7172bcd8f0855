#pragma once
// `hog --check-archive FILE`: loads an archive as the game does, opens each of its scenes and
// templates as loading them does (nothing enters a scene), and lists what it carries. The
// component types must be registered first.
#include <ostream>
#include <string>

namespace app {

// Prints the archive's name, scene paths and templates to `out` and returns 0, or prints the
// refusal to `err` and returns 1. The archive is unloaded again afterwards.
int checkArchiveCommand(const std::string& path, std::ostream& out, std::ostream& err);

}  // namespace app
