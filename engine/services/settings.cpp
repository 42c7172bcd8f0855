#include "engine/services/settings.h"

#include <fstream>
#include <sstream>

#include "engine/core/context.h"
#include "engine/core/log.h"

namespace engine {
namespace {

nlohmann::json makeDefaults() {
    // Placeholders: a deployment supplies its own values in a settings file.
    return {
        {"backendUrl", "http://127.0.0.1:8080"},
        // Base address; the lookup asks for "/json" below it.
        {"countryLookupUrl", "http://127.0.0.1:8080"},
        {"adServiceKey", ""},
        {"appOpenAdUnitId", ""},
        {"bannerAdUnitId", ""},
        {"interstitialAdUnitId", ""},
        {"rewardedAdUnitId", ""},
        {"socialPageUrl", "http://127.0.0.1:8080/social"},
        {"contactMailUrl", "mailto:contact@example.invalid"},
    };
}

struct SettingsValues {
    nlohmann::json values = makeDefaults();
};
nlohmann::json& current() {
    return Context::current().get<SettingsValues>().values;
}

std::string readFile(const std::filesystem::path& file, bool* ok) {
    std::ifstream in(file, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::ostringstream text;
    if (*ok) text << in.rdbuf();
    return text.str();
}

bool apply(const nlohmann::json& file, const std::string& label, std::string* error) {
    nlohmann::json merged = Settings::defaults();
    for (const auto& [key, value] : file.items()) {
        auto known = merged.find(key);
        if (known == merged.end()) {
            Log::warning("Settings file " + label + ": unknown key '" + key + "' kept");
        } else if (known->type() != value.type()) {
            *error = "Settings file " + label + ": '" + key + "' must be " +
                     std::string(known->type_name()) + ", not " + value.type_name();
            return false;
        }
        merged[key] = value;
    }
    current() = std::move(merged);
    return true;
}

}  // namespace

const nlohmann::json& Settings::defaults() {
    static const nlohmann::json values = makeDefaults();
    return values;
}

void Settings::resetToDefaults() {
    current() = defaults();
}

bool Settings::load(const std::filesystem::path& file, std::string* error) {
    resetToDefaults();
    const std::string label = file.string();
    bool readable = false;
    std::string text = readFile(file, &readable);
    if (!readable) {
        *error = "Settings file " + label + " cannot be read";
        return false;
    }
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        *error = "Settings file " + label + " is not valid JSON: " + e.what();
        return false;
    }
    if (!parsed.is_object()) {
        *error = "Settings file " + label + " must hold a JSON object of key to value";
        return false;
    }
    return apply(parsed, label, error);
}

std::string Settings::get(std::string_view key) {
    auto it = current().find(key);
    if (it == current().end() || !it->is_string()) return {};
    return it->get<std::string>();
}

const nlohmann::json& Settings::all() {
    return current();
}

}  // namespace engine
