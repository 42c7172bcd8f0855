#pragma once
// Whether every scene and template of a loaded archive would load: the archive reader checks the
// zip, the manifest and that each file parses; this opens each file as loading it does.
#include <string>

#include "engine/archive/archive.h"

namespace engine {

// "" when each scene and template loads, else the first refusal, naming the file, the object
// and the field. Needs the component types registered. Main thread only.
std::string archiveLoadProblem(const Archive& archive);

}  // namespace engine
