#pragma once
// Whether every scene and template of a loaded archive would load and show: the archive reader
// checks the zip, the manifest and that each file parses; this builds each file's objects as
// loading it does (dropping them at once, no lifecycle step runs, nothing enters a scene) and
// resolves every picture and sound they name against the archive.
#include <string>

#include "engine/archive/archive.h"

namespace engine {

// "" when each scene and template loads, else the first refusal, naming the file, the object
// and the field, or the picture or sound it names: a picture missing or malformed, a rectangle
// outside its picture, a sound that does not decode (one that is missing only stays silent). Needs
// the component types registered. Main thread only.
std::string archiveLoadProblem(const Archive& archive);

}  // namespace engine
