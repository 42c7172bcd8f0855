#pragma once
// The persistent cloud-services component of the start-up scene: it brings the backend up,
// turns the remote configuration into preference keys and tables, finds the player's country
// for the interstitial interval, keeps the downloaded content cache (templates and levels) and
// the session statistics. Its operations are spread over the FirebaseManager*.cpp files by job.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/handle.h"
#include "engine/scene/routine.h"
#include "engine/scene/singleton.h"
#include "engine/services/backend.h"

namespace FirebaseMgr {

class FirebaseManager : public engine::PersistentSingleton<FirebaseManager> {
public:
    // Set when the dependency check succeeds; the remote fetch is skipped while it is null.
    engine::Backend* app = nullptr;
    bool IsEventLoggingAvailable = false;
    bool callOnce = false;      // an initialisation is scheduled or running
    bool isDataLoaded = false;  // one-way latch that releases the loading screen
    std::string UserCountry = "US";
    bool isOnboardingOver = false;  // one-frame trigger of the content routines
    bool isAlreadyDownloading = false;
    std::string InterstitialIntervalByCountry_str;
    std::map<std::string, float> InterstitialIntervalByCountry;
    // The latest level and template references asked for.
    engine::StorageReference storageRef, storageRef1;
    std::string LevelVariant_str, DeleteLevelFile_str, DeletePrefabs_str, MaxHiddenObjects_str;
    std::vector<int32_t> levelVariant;  // index = level - 1; 0 is the plain level
    std::vector<float> deleteLevelFile;
    std::vector<int32_t> deletePrefabs;
    std::vector<int32_t> maxHiddenObjects;  // index = level - 1
    float defaultIslInterval = 120;         // seconds
    static constexpr const char* SessionLengthKey = "SessionLength";
    static constexpr int MaxSessionsToTrack = 3;
    static constexpr const char* DayLengthKey = "DayLength";
    static constexpr int MaxDaysToTrack = 3;
    float initialDayTime = 0;  // seconds already in the current day's slot at creation
    std::vector<std::string> loadedLevels, loadedPrefabs;
    // The level list's overlays, index = level - 1; the list hands over its own.
    std::vector<engine::Ref<engine::GameObject>> downloadOverlay =
        std::vector<engine::Ref<engine::GameObject>>(8);

    // The first-level tutorial is done: the content routines start on the next frame.
    void onboardingCompleted() { isOnboardingOver = true; }
    // The home scene's download routines end with it: a later scene may start its own.
    void homeDownloadsEnded() { isAlreadyDownloading = false; }
    // The level list's overlays, which the downloads show and hide.
    void setDownloadOverlays(const std::vector<engine::Ref<engine::GameObject>>& overlays) {
        downloadOverlay = overlays;
    }

    FirebaseManager();
    void reflect(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Start-up chain (FirebaseManagerInit.cpp).
    void InitialiseFirebase();
    void SetRemoteConfigDefaults();
    void FetchRemoteConfig(std::function<void()> onFetchAndActivateSuccessful);
    void ActivateRetrievedRemoteConfigValues(std::function<void()> onFetchAndActivateSuccessful);
    void InitializeCommonDataAndStartGame();
    void ActivateValuesOnConfigUpdate(int errorCode);
    engine::Routine FetchCountry();

    // Table texts (FirebaseManagerTables.cpp): a text that does not parse gives the built-in
    // table, logged once.
    static std::vector<int32_t> JsonToLevelVariantArr(const std::string& text);
    static std::vector<float> JsonToDeleteLevelArr(const std::string& text);
    static std::vector<int32_t> JsonToDeletePrefabsArr(const std::string& text);
    static std::vector<int32_t> JsonToMaxHiddenObjsArr(const std::string& text);
    static std::map<std::string, float> JsonToCountryIntervals(const std::string& text);

    // Content cache (FirebaseManagerContent.cpp, FirebaseManagerDownloads.cpp).
    engine::Routine IterateThroughPrefabs();
    engine::Routine LoadPrefabs(int n);
    engine::Routine downloadPrefab(std::string downloadURL, int n, std::filesystem::path outputPath,
                                   int64_t fileSize);
    engine::Routine IterateThroughLevels();
    engine::Routine loadServerLevel(int level);
    engine::Routine downloadLevelScene(std::string downloadURL, int level,
                                       std::filesystem::path outputPath, int64_t fileSize);
    engine::Routine DeleteOldPrefabs();
    engine::Routine DeletePrefabs(int n);
    engine::Routine DeleteOldLevelFiles();
    engine::Routine DeleteFile(float level);
    // These two never wait, so they are plain calls.
    void LoadPrefabFromFile(int n);
    void LoadLevelFromFile(int level);
    // Loads what is cached, without the network; runs once per run.
    void OfflineLoadLevels();
    void checkIfDownloaded(int level);
    void enableIsDataLoaded(float seconds);
    void enableGame() { isDataLoaded = true; }

    // The name a level's archive carries and its file has: level{n}, or level{n}.{v} for a
    // variant; "" beyond the variant table.
    std::string levelArchiveName(int level) const;
    // The persistent data folder, where the cache lives (beside the preferences store).
    static std::filesystem::path cacheFolder();

    // Session statistics and push messages (FirebaseManagerSession.cpp).
    static void Startup();
    void UpdateSessionUserProperties();
    static float GetAverageSessionLength();
    static float GetAveragePlayTime();
    void OnFirebaseInitialised();
    // After the player's switch changed PNs: listens at once when the backend is initialised
    // (else its initialisation does), or stops listening.
    void FollowNotificationsSetting();
    void OnTokenReceived(const std::string& token);
    void OnMessageReceived(const engine::PushMessaging::Message& message);

    // Seconds before the first retry of a failed dependency check, and the longest wait.
    static constexpr float kFirstDependencyRetry = 1;
    static constexpr float kLongestDependencyRetry = 64;

private:
    void followConnectivity();
    void retryDependencyCheck();
    void startContentRoutines();
    engine::Routine fetchFirstLevelVariant();
    void applyCountryInterval();
    void resetTablesToBuiltIn();
    void storeRemoteValues();
    void storeRemoteTables();
    void appendLoaded(std::vector<std::string>& list, const std::string& key,
                      const std::string& entry);
    void afterPrefabLoad(int n);
    void afterLevelLoad(int level);

    int configListener_ = 0;  // the update listener's id; 0 while none is subscribed
    int pauseListener_ = 0;   // records the session at each pause and resume
    bool offlineLoadDone_ = false;
    int dependencyFailures_ = 0;  // failed checks in a row
    // Counts the trips offline, so a retry scheduled before one does not run after it.
    std::uint64_t initialiseRound_ = 0;
};

}  // namespace FirebaseMgr
