#pragma once
// The settings panel and the rating and feedback panels, described once for every scene that
// carries them: the settings panel is an object of the home scene and of each level's HUD, the
// other two are the built-in templates "RateUsPanel" and "FeedbackPanel", made under the HUD
// when asked for. All three lay out on a 1280 x 720 canvas and slide up from below it.
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <vector>

namespace levelgen {

// The panel object of that name ("SettingsPanel", "RateUsPanel", "FeedbackPanel"; "Toast", the
// short message of every scene; "LevelBackKey" and "HomeBackKey", the Back key's handler with
// and without the go-home question), or nothing.
// Inside, ids are those of the panel; the settings panel's root object has the id
// "settingsPanel", its Settings component "settingsDriver", and it starts hidden.
std::optional<nlohmann::json> panelObject(std::string_view name);

// The names of the built-in templates, in the order the build lists them.
std::vector<std::string_view> builtinTemplateNames();

}  // namespace levelgen
