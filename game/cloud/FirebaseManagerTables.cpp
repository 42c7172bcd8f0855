// FirebaseManager: the remote tables' texts and their parsing.
#include "engine/core/log.h"
#include "game/cloud/CloudTexts.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/RemoteTables.h"

namespace FirebaseMgr {
namespace {

// A remote table that does not parse gives way to the built-in one; each distinct fault is
// logged once, since the per-frame offline reset and every activation parse again.
void logRefused(std::string_view table, const std::string& text, const std::string& reason) {
    // Limits the quoted text, since a remote table can be long.
    constexpr size_t kQuoted = 80;
    engine::Log::errorOnce("Remote table " + std::string(table) + " '" + text.substr(0, kQuoted) +
                           "' does not parse (" + reason + "); the built-in table is used");
}

// Tries the given text first and turns to the built-in one when that fails, so callers receive a
// usable table either way. The parser must return something that tests false on failure and fill
// in the reason.
template <class Table, class Parse>
Table parseOrBuiltIn(std::string_view table, const std::string& text, std::string_view builtIn,
                     Parse parse) {
    std::string error;
    if (auto parsed = parse(text, &error)) return *parsed;
    logRefused(table, text, error);
    // The built-in text is dereferenced without a test, so anyone editing one of those texts must
    // keep it parseable.
    return *parse(builtIn, &error);
}

}  // namespace

// Entry 0 of the result belongs to level 1. A value of 0 means the plain archive, and any other
// number becomes the suffix that levelArchiveName adds.
std::vector<int32_t> FirebaseManager::JsonToLevelVariantArr(const std::string& text) {
    return parseOrBuiltIn<std::vector<int32_t>>(
        "LevelVariant", text, kBuiltInLevelVariant,
        [](std::string_view t, std::string* e) { return parseIntTable(t, "levelVariant", e); });
}

// Floats are needed because one entry can carry a level and a variant, as 3.1 does; DeleteFile
// turns it back into text.
std::vector<float> FirebaseManager::JsonToDeleteLevelArr(const std::string& text) {
    return parseOrBuiltIn<std::vector<float>>("DeleteLevelFile", text, kBuiltInDeleteLevelFile,
                                              [](std::string_view t, std::string* e) {
                                                  return parseFloatTable(t, "deleteLevelFile", e);
                                              });
}

// The entries are prefab numbers, which DeletePrefabs turns into file names.
std::vector<int32_t> FirebaseManager::JsonToDeletePrefabsArr(const std::string& text) {
    return parseOrBuiltIn<std::vector<int32_t>>(
        "DeletePrefabs", text, kBuiltInDeletePrefabs,
        [](std::string_view t, std::string* e) { return parseIntTable(t, "deletePrefabs", e); });
}

std::vector<int32_t> FirebaseManager::JsonToMaxHiddenObjsArr(const std::string& text) {
    return parseOrBuiltIn<std::vector<int32_t>>(
        "MaxHiddenObjects", text, kBuiltInMaxHiddenObjects,
        [](std::string_view t, std::string* e) { return parseIntTable(t, "maxHiddenObjects", e); });
}

// parseCountryIntervals already takes a text and an error pointer, so it is passed directly
// instead of through a lambda.
std::map<std::string, float> FirebaseManager::JsonToCountryIntervals(const std::string& text) {
    return parseOrBuiltIn<std::map<std::string, float>>(
        "InterstitialIntervalByCountry", text, kBuiltInCountryIntervals, parseCountryIntervals);
}

// Sets the texts and their tables together so that they agree, discarding what an activation
// stored in them. The built-in texts take the same parsing route as remote ones. The country
// intervals are not reset here.
void FirebaseManager::resetTablesToBuiltIn() {
    LevelVariant_str = kBuiltInLevelVariant;
    DeleteLevelFile_str = kBuiltInDeleteLevelFile;
    DeletePrefabs_str = kBuiltInDeletePrefabs;
    MaxHiddenObjects_str = kBuiltInMaxHiddenObjects;
    levelVariant = JsonToLevelVariantArr(LevelVariant_str);
    deleteLevelFile = JsonToDeleteLevelArr(DeleteLevelFile_str);
    deletePrefabs = JsonToDeletePrefabsArr(DeletePrefabs_str);
    maxHiddenObjects = JsonToMaxHiddenObjsArr(MaxHiddenObjects_str);
}

}  // namespace FirebaseMgr
