#pragma once
// The game's configuration: addresses of outside services, the ad account's identifiers and the
// outside links. Built-in defaults, overridden key by key by a JSON settings file (an object of
// key to value). Read by game code as Settings::get("backendUrl"). Main thread only.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace engine {

class Settings {
public:
    // Starts again from the defaults and applies the file. False, with *error naming the file,
    // when it cannot be read or parsed, is not an object, or gives a known key another type;
    // the defaults stay in force then.
    static bool load(const std::filesystem::path& file, std::string* error);
    static void resetToDefaults();

    // The text of a key; "" for a key that is unknown or not text.
    static std::string get(std::string_view key);
    static const nlohmann::json& all();
    static const nlohmann::json& defaults();
};

}  // namespace engine
