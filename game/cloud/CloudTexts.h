#pragma once
// The built-in texts of the remote tables, the overlay labels and the cache's file names.
#include <string>
#include <string_view>

namespace FirebaseMgr {

// The tables at creation and while offline.
inline constexpr std::string_view kBuiltInLevelVariant =
    R"({"levelVariant":[0,0,0,0,0,0,0,0,0,0]})";
inline constexpr std::string_view kBuiltInDeleteLevelFile = R"({"deleteLevelFile":[]})";
inline constexpr std::string_view kBuiltInDeletePrefabs = R"({"deletePrefabs":[]})";
inline constexpr std::string_view kBuiltInMaxHiddenObjects =
    R"({"maxHiddenObjects":[60,60,60,60,80,80]})";
inline constexpr std::string_view kBuiltInCountryIntervals = R"({"IN1":120,"IN2*":60,"US1*":120})";
// What replaces a remote DeleteLevelFile that comes back empty: the built-in level 1's file.
inline constexpr std::string_view kFallbackDeleteLevelFile = R"({"deleteLevelFile":[1]})";

inline constexpr std::string_view kDownloading = "Downloading...";
inline constexpr std::string_view kDownloadRetrying = "Download Failed, Retrying..";
inline constexpr std::string_view kDownloadRetry = "Download Failed, Retry?";

inline std::string prefabName(int n) {
    return "prefab" + std::to_string(n);
}
inline std::string prefabStoragePath(int n) {
    return "Prefabs/Android/" + prefabName(n);
}
inline std::string levelEntry(int level) {
    return "level" + std::to_string(level);
}
inline std::string levelStoragePath(const std::string& archiveName) {
    return "Levels/Android/" + archiveName;
}

}  // namespace FirebaseMgr
