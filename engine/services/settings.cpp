#include "engine/services/settings.h"

#include <optional>

#include "engine/core/context.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/small_file.h"

namespace engine {
namespace {

nlohmann::json makeDefaults() {
    // Placeholders: a deployment supplies its own values in a settings file.
    return {
        {"backendUrl", "http://127.0.0.1:8080"},
        // The store's files; "" means <backendUrl>/storage.
        {"storageUrl", ""},
        // The analytics collector's POST address; empty is <backendUrl>/collect.
        {"analyticsUrl", ""},
        // Base address; the lookup asks for "/json" below it.
        {"countryLookupUrl", "http://127.0.0.1:8080"},
        {"adServiceKey", ""},
        {"appOpenAdUnitId", ""},
        {"bannerAdUnitId", ""},
        {"interstitialAdUnitId", ""},
        {"rewardedAdUnitId", ""},
        // The house ads: percent of loads that fill, seconds a load takes, seconds a rewarded
        // ad must be watched, revenue reported per impression.
        {"adFillRate", 100.0},
        {"adLoadLatency", 0.5},
        {"adRewardedCountdown", 15.0},
        {"adRevenuePerImpression", 0.0015},
        // The install referrer's answer as a JSON file; "" reads <data>/install-referrer.json.
        {"installReferrerFile", ""},
        {"socialPageUrl", "http://127.0.0.1:8080/social"},
        {"contactMailUrl", "mailto:contact@example.invalid"},
        // The store's review flow stand-in: "ok", "requestFails" or "launchFails".
        {"reviewFlowResult", "ok"},
        // The store page of the game is market://details?id=<storePackageId>; "" opens none.
        {"storePackageId", "org.example.hiddenobjects"},
        {"showPerformance", false},  // the frame-rate and memory label in every scene's corner
        {"devBuild", false},         // development helpers' buttons
    };
}

struct SettingsValues {
    nlohmann::json values = makeDefaults();
};
nlohmann::json& current() {
    return Context::current().get<SettingsValues>().values;
}

// A settings file is a few hundred bytes of flat key-value pairs; these caps leave ample room.
constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
constexpr int kMaxSettingsDepth = 32;

// The file's text, or nothing with *error naming the file.
std::optional<std::string> readFile(const std::filesystem::path& file, std::string* error) {
    SmallFileProblem problem;
    auto text = readSmallFile(file, kMaxFileBytes, &problem);
    const std::string label = "Settings file " + file.string();
    if (problem == SmallFileProblem::NotRegular) *error = label + " is not a regular file";
    if (problem == SmallFileProblem::TooLarge)
        *error = label + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
    if (problem == SmallFileProblem::Missing || problem == SmallFileProblem::Unreadable)
        *error = label + " cannot be read";
    return text;
}

bool apply(const nlohmann::json& file, const std::string& label, std::string* error) {
    nlohmann::json merged = Settings::defaults();
    for (const auto& [key, value] : file.items()) {
        auto known = merged.find(key);
        if (known == merged.end()) {
            Log::warning("Settings file " + label + ": unknown key '" + key + "' kept");
        } else if (known->type() != value.type() && !(known->is_number() && value.is_number())) {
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
    auto text = readFile(file, error);
    if (!text) return false;
    std::string reason;
    auto parsed = parseJsonText<nlohmann::json>(*text, kMaxSettingsDepth, &reason);
    if (!parsed) {
        *error = "Settings file " + label + " is not valid JSON: " + reason;
        return false;
    }
    if (!parsed->is_object()) {
        *error = "Settings file " + label + " must hold a JSON object of key to value";
        return false;
    }
    return apply(*parsed, label, error);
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
