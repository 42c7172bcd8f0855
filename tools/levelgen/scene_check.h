#pragma once
// Every scene and template levelgen writes is read back through the game's own scene loader, with
// the game's component registry, before it is written. A component type or field that the game
// does not declare (a field renamed in a component's reflect(), a slip in the HUD template) then
// stops the content build instead of a level load.
#include <nlohmann/json.hpp>
#include <string>

namespace levelgen {

// Throws ContentError naming `label`, the object and the component when `document` (a scene with
// "objects" or a template with "object") does not load as the game loads it: an unknown
// component type or field, a value of the wrong kind, a reference to an id the file lacks.
void checkSceneDocument(const nlohmann::json& document, const std::string& label);

}  // namespace levelgen
