// FirebaseManager: the content cache's iterations, the verify-or-download of one archive, the
// deletion lists and the offline load.
#include <charconv>
#include <system_error>

#include "engine/archive/archive_loader.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "game/cloud/CachedArchive.h"
#include "game/cloud/CloudTexts.h"
#include "game/cloud/DownloadOverlays.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/HomeMenuLink.h"
#include "game/core/Keys.h"

namespace FirebaseMgr {

using engine::Log;
using engine::Prefs;
using engine::TaskStatus;
namespace fs = std::filesystem;
namespace keys = game::keys;

namespace {

// The offline load walks the levels up to maxLevel, a remote number: bounded here.
constexpr int kMaxOfflineLevel = 1000;
// Seconds after which the loading screen is released whatever the templates do.
constexpr float kTemplateIterationLimit = 90;

// The size of a file, or nothing when it is absent or cannot be read.
std::optional<uintmax_t> fileSize(const fs::path& file) {
    // The error_code overloads report a failure through ec instead of throwing. A missing file and
    // an unreadable one give the same empty answer, so callers treat both as not cached.
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) return std::nullopt;
    const uintmax_t size = fs::file_size(file, ec);
    if (ec) return std::nullopt;
    return size;
}

// Shortest decimal text of the float: 3 gives "3", 3.1 gives "3.1".
std::string shortestText(float value) {
    // This to_chars overload picks the shortest text that reads back as the same float, which fits
    // easily in 32 characters, so its error code is not looked at. It adds no terminator, hence
    // the string is built from the two pointers.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

// Empty while the request runs; the waiting routine polls for a value, so failure needs a value of
// its own.
struct SizeAnswer {
    std::optional<int64_t> bytes;  // -1 when the request failed
};
struct UrlAnswer {
    std::optional<std::string> url;  // "null" when the request failed
};

// Asks the store for the file's size; the answer lands in the returned state.
std::shared_ptr<SizeAnswer> askSize(const engine::StorageReference& ref) {
    // The state is shared with the callback, which keeps it alive by its own pointer. An answer
    // that comes after the waiting routine has gone still has somewhere to land.
    auto answer = std::make_shared<SizeAnswer>();
    engine::backend().storage().metadata(ref, [answer](TaskStatus status, int64_t size) {
        if (status != TaskStatus::Succeeded)
            Log::info("Failed to retrieve metadata for Firebase Storage item.");
        // Both outcomes must store something: a failure left empty would keep the caller waiting
        // forever.
        answer->bytes = status == TaskStatus::Succeeded ? size : -1;
    });
    return answer;
}

// Works like askSize, but also keeps the address under the given preference key. A failed request
// writes the text "null" to the preference as well, not just to the answer.
std::shared_ptr<UrlAnswer> askUrl(const engine::StorageReference& ref, std::string_view key) {
    auto answer = std::make_shared<UrlAnswer>();
    engine::backend().storage().downloadUrl(
        ref, [answer, key = std::string(key)](TaskStatus status, std::string url) {
            answer->url = status == TaskStatus::Succeeded ? url : "null";
            Prefs::setString(key, *answer->url);
            Prefs::save();
        });
    return answer;
}

}  // namespace

// Archives sit beside the preferences file. Without a preferences store the path falls back to the
// current working directory.
fs::path FirebaseManager::cacheFolder() {
    const engine::PrefsStore* store = Prefs::store();
    return store ? store->filePath().parent_path() : fs::path(".");
}

// Levels count from 1 and the variant table from 0. With a table of {0, 2}, level 1 gives its
// plain entry, level 2 gives its entry followed by ".2", and level 3 gives an empty name, which
// callers must take as "no archive".
std::string FirebaseManager::levelArchiveName(int level) const {
    if (level < 1 || static_cast<size_t>(level) > levelVariant.size()) return "";
    const int32_t variant = levelVariant[static_cast<size_t>(level - 1)];
    return variant == 0 ? levelEntry(level) : levelEntry(level) + "." + std::to_string(variant);
}

// --- iterations ---

engine::Routine FirebaseManager::IterateThroughPrefabs() {
    // Armed before the first wait, so the time limit runs beside the loads and does not depend on
    // either of them ending.
    enableIsDataLoaded(kTemplateIterationLimit);
    for (int n = 1; n <= 2; ++n) {
        // Both prefabs use the same key. Clearing it first means that a load served from the
        // cache, which asks for no address, does not leave the previous prefab's address behind.
        Prefs::deleteKey(keys::downloadPrefabURL);
        co_await LoadPrefabs(n);
    }
}

// Runs two passes, one level at a time: first the levels up to SpecialVariantLevels that have a
// variant, then level 2 up to one past the player's current level. The downloading overlay is
// raised just for levels within currentActiveLevels.
engine::Routine FirebaseManager::IterateThroughLevels() {
    const int special = Prefs::getInt(keys::SpecialVariantLevels, 1);
    const int offered = Prefs::getInt(keys::currentActiveLevels, 3);
    // Bounded by the variant table: a level beyond it has no variant.
    for (int k = 1; k <= special && static_cast<size_t>(k) <= levelVariant.size(); ++k) {
        if (levelVariant[static_cast<size_t>(k - 1)] != 0) {
            if (k <= offered) showOverlay(*this, k, true);
            Prefs::deleteKey(keys::downloadSceneURL);
            co_await loadServerLevel(k);
        } else {
            showOverlay(*this, k, false);
        }
    }
    const int current = Prefs::getInt(keys::CurrentLevel, 1);
    // One level is fetched ahead of the player: with ten table entries and current level 4 the
    // pass covers levels 2 to 5. An empty table gives 1, and the pass does not run.
    const int last = std::min(current, static_cast<int>(levelVariant.size())) + 1;
    for (int k = 2; k <= last; ++k) {
        Prefs::deleteKey(keys::downloadSceneURL);
        if (k <= offered) showOverlay(*this, k, true);
        isAlreadyDownloading = true;
        co_await loadServerLevel(k);
    }
}

// --- verify or download ---

engine::Routine FirebaseManager::LoadPrefabs(int n) {
    const std::string name = prefabName(n);
    const fs::path file = cacheFolder() / name;
    storageRef1 = engine::backend().storage().reference(prefabStoragePath(n));
    // A restarted load can overlap the next prefab's load and overwrite the member during a wait,
    // so this run works on its own copy.
    const engine::StorageReference ref = storageRef1;
    auto size = askSize(ref);
    // The lambda may hold a bare pointer because size lives in this routine's frame for the whole
    // wait.
    co_await engine::until([waited = size.get()] { return waited->bytes.has_value(); });
    // Without the remote size a cached file cannot be judged, so nothing is loaded, and the
    // loading screen is released instead of waiting for a template.
    if (*size->bytes == -1) {
        Log::info("Failed to retrieve file size. Aborting download.");
        isDataLoaded = true;
        co_return;
    }
    // A cached file is accepted when its length equals the remote one. With 900 bytes on disk and
    // 1000 in the store, the file is deleted and the load starts over, this time reaching the
    // download below.
    if (const auto local = fileSize(file)) {
        if (static_cast<int64_t>(*local) == *size->bytes) {
            if (loadCachedArchive(file, name)) afterPrefabLoad(n);
        } else if (deleteCachedFile(file)) {
            // The restart depends on the deletion's answer: a file left in place would mismatch
            // again and restart the routine over and over. It runs as a separate coroutine, so the
            // caller's wait ends here.
            startCoroutine(LoadPrefabs(n));
        }
        co_return;
    }
    auto url = askUrl(ref, keys::downloadPrefabURL);
    co_await engine::until([waited = url.get()] { return waited->url.has_value(); });
    if (*url->url == "null") {
        isDataLoaded = true;
        co_return;
    }
    // The size goes along so that the download can be checked against it.
    co_await downloadPrefab(*url->url, n, file, *size->bytes);
}

// Takes the same steps as LoadPrefabs, but the file name may carry a variant, progress shows on
// the level's overlay, and isDataLoaded is left alone because levels do not hold back the loading
// screen.
engine::Routine FirebaseManager::loadServerLevel(int level) {
    setOverlayLabel(*this, level, kDownloading);
    const std::string name = levelArchiveName(level);
    if (name.empty()) co_return;
    const fs::path file = cacheFolder() / name;
    storageRef = engine::backend().storage().reference(levelStoragePath(name));
    const engine::StorageReference ref = storageRef;
    auto size = askSize(ref);
    co_await engine::until([waited = size.get()] { return waited->bytes.has_value(); });
    const auto local = fileSize(file);
    if (*size->bytes == -1) {
        // The failure counts as an error when there is no local copy, and as information
        // otherwise. In both cases this run loads nothing.
        Log::write(local ? engine::LogLevel::Info : engine::LogLevel::Error,
                   "Failed to retrieve file size. Aborting download.");
        co_return;
    }
    if (local) {
        if (static_cast<int64_t>(*local) == *size->bytes) {
            if (loadCachedArchive(file, name)) afterLevelLoad(level);
        } else if (deleteCachedFile(file)) {
            startCoroutine(loadServerLevel(level));  // not waited for
        }
        co_return;
    }
    auto url = askUrl(ref, keys::downloadSceneURL);
    co_await engine::until([waited = url.get()] { return waited->url.has_value(); });
    if (*url->url == "null") {
        showOverlay(*this, level, false);
        co_return;
    }
    co_await downloadLevelScene(*url->url, level, file, *size->bytes);
}

// Keeps the list in memory and its comma-joined copy in the preferences in step by rewriting the
// whole text on every call. Duplicates are not filtered.
void FirebaseManager::appendLoaded(std::vector<std::string>& list, const std::string& key,
                                   const std::string& entry) {
    list.push_back(entry);
    std::string joined;
    // The separator is added once there is text before it, so "a" and "b" give "a,b" with no
    // leading comma.
    for (const std::string& item : list) joined += (joined.empty() ? "" : ",") + item;
    Prefs::setString(key, joined);
    Prefs::save();
}

void FirebaseManager::afterPrefabLoad(int n) {
    Prefs::setInt(keys::FirebaseInit, 5);
    Prefs::save();
    // With isFasterLoad at 1, which is also the default, the first prefab to load releases the
    // loading screen. Otherwise the release is left to the other paths, such as the time limit set
    // in IterateThroughPrefabs.
    if (Prefs::getInt(keys::isFasterLoad, 1) == 1) isDataLoaded = true;
    appendLoaded(loadedPrefabs, std::string(keys::loadedPrefabs), prefabName(n));
}

void FirebaseManager::afterLevelLoad(int level) {
    isAlreadyDownloading = false;
    showOverlay(*this, level, false);
    // The plain level entry is recorded even when a variant archive was loaded, because
    // checkIfDownloaded looks for that entry and knows nothing of variants.
    appendLoaded(loadedLevels, std::string(keys::loadedLevels), levelEntry(level));
}

// --- deletion ---

engine::Routine FirebaseManager::DeleteOldPrefabs() {
    // Iterates over a copy, since an activation can replace the member while this routine waits
    // between deletions, which would invalidate the loop's iterators.
    const std::vector<int32_t> listed = deletePrefabs;
    for (int32_t n : listed) co_await DeletePrefabs(n);
}

engine::Routine FirebaseManager::DeletePrefabs(int n) {
    // One file is deleted per frame, which spreads the disk work of a long list.
    deleteCachedFile(cacheFolder() / prefabName(n));
    co_await engine::nextFrame();
}

engine::Routine FirebaseManager::DeleteOldLevelFiles() {
    const std::vector<float> listed = deleteLevelFile;
    for (float level : listed) co_await DeleteFile(level);
}

// One entry names a plain level (3) or a variant file (3.1).
engine::Routine FirebaseManager::DeleteFile(float level) {
    // The text must match the cached file's name exactly: 3 gives "level3" and 3.1 gives
    // "level3.1", whereas the float's full decimal expansion would name no file.
    deleteCachedFile(cacheFolder() / ("level" + shortestText(level)));
    co_await engine::nextFrame();
}

// --- without the network ---

void FirebaseManager::LoadPrefabFromFile(int n) {
    const std::string name = prefabName(n);
    // A missing file is passed over silently. There is no remote size to compare with here, so a
    // file that exists goes straight to the loader.
    if (!fileSize(cacheFolder() / name)) return;
    if (loadCachedArchive(cacheFolder() / name, name))
        appendLoaded(loadedPrefabs, std::string(keys::loadedPrefabs), name);
}

// Only the plain level's file: variant files are not loaded offline.
void FirebaseManager::LoadLevelFromFile(int level) {
    const std::string name = levelEntry(level);
    if (!fileSize(cacheFolder() / name)) return;
    // The overlay comes down as soon as the file is known to exist, whatever the load then
    // returns.
    showOverlay(*this, level, false);
    if (loadCachedArchive(cacheFolder() / name, name))
        appendLoaded(loadedLevels, std::string(keys::loadedLevels), name);
}

void FirebaseManager::OfflineLoadLevels() {
    // Several failure paths of the initialisation chain end here, possibly more than once in a
    // run. Later calls just release the loading screen, so the archives are not loaded and listed
    // again.
    if (offlineLoadDone_) {
        isDataLoaded = true;
        return;
    }
    offlineLoadDone_ = true;
    Prefs::setInt(keys::FirebaseInit, 5);
    Prefs::save();
    LoadPrefabFromFile(1);
    LoadPrefabFromFile(2);
    // A stored 5000 becomes 1000, and a negative number becomes 0, which skips the loop.
    const int last = std::clamp(Prefs::getInt(keys::maxLevel, 10), 0, kMaxOfflineLevel);
    for (int n = 1; n <= last; ++n) LoadLevelFromFile(n);
    isDataLoaded = true;
}

// Opens the level if it is in the loaded list. If not, it starts the download and returns; the end
// of that download does not open the level, so another call is needed.
void FirebaseManager::checkIfDownloaded(int level) {
    if (std::find(loadedLevels.begin(), loadedLevels.end(), levelEntry(level)) ==
        loadedLevels.end()) {
        startCoroutine(loadServerLevel(level));
        return;
    }
    showOverlay(*this, level, false);
    if (HomeMenuLink* menu = HomeMenuLink::current()) menu->LoadLevel(level);
}

// Schedules the release and returns at once. Nothing here cancels an earlier timer, so several may
// be pending.
void FirebaseManager::enableIsDataLoaded(float seconds) {
    invoke([this] { enableGame(); }, seconds);
}

}  // namespace FirebaseMgr
