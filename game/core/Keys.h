#pragma once
// The catalogue of preference keys. Every key the game reads or writes is named here; schemes
// join their parts with nothing between them, numbers in plain decimal.
#include <string>
#include <string_view>

namespace game::keys {

// Level progress and navigation
inline constexpr std::string_view SelectedLevel = "SelectedLevel";
inline constexpr std::string_view CURRENT_MAP_ID = "CURRENT_MAP_ID";  // absent in the home scene
inline constexpr std::string_view CurrentLevel = "CurrentLevel";      // kept at home
inline constexpr std::string_view activeLevels = "activeLevels";
inline constexpr std::string_view currentActiveLevels = "currentActiveLevels";
inline constexpr std::string_view ToReplay = "ToReplay";
inline constexpr std::string_view RemoveLoading = "RemoveLoading";
inline constexpr std::string_view coins = "coins";
std::string levelFoundCount(int level);        // Lvl<n>HiddenObjectsFoundCount
std::string rewarded(std::string_view scene);  // <sceneName>Rewarded, a flag

// Found state: 1 found, 0 not found (a replay), absent reads as 0.
std::string foundState(std::string_view scene, std::string_view group, std::string_view index);
inline constexpr std::string_view compassBoosterCount = "compassBoosterCount";
inline constexpr std::string_view objsByCompass = "objsByCompass";  // {"id1": index, ...}

// Tutorials and first-time flags
inline constexpr std::string_view StandardModeOnBoarding = "StandardModeOnBoarding";
inline constexpr std::string_view ONBOARD_REPLAY = "ONBOARD_REPLAY";
inline constexpr std::string_view ObjectFindOnBoard = "ObjectFindOnBoard";
inline constexpr std::string_view AnimatedOnboard = "AnimatedOnboard";
inline constexpr std::string_view MagnetOnBoard = "MagnetOnBoard";
inline constexpr std::string_view CompassOnBoard = "CompassOnBoard";
inline constexpr std::string_view MagnifierOnBoard = "MagnifierOnBoard";
inline constexpr std::string_view ForceMagnifier = "ForceMagnifier";

// Boosters: the counts are keyed by the kind names (BoosterKind.h).
std::string mapBoosters(int level);  // MAP_BOOSTERS_IN_MAP<n>, written for n = 1 to 8
inline constexpr std::string_view TOTAL_BOOSTERS = "TOTAL_BOOSTERS";

// Settings: 1 on, 0 off
inline constexpr std::string_view Music = "Music";
inline constexpr std::string_view Sound = "Sound";
inline constexpr std::string_view Vibration = "Vibration";
// Settings for every eye: 1 on, 0 off, off when absent
inline constexpr std::string_view LargeText = "LargeText";
inline constexpr std::string_view ReducedMotion = "ReducedMotion";
inline constexpr std::string_view HighContrast = "HighContrast";

// Rating prompts
inline constexpr std::string_view RatingGiven = "RatingGiven";
inline constexpr std::string_view SessionRatingShown = "SessionRatingShown";
inline constexpr std::string_view FirstRatePopup = "FirstRatePopup";
std::string ratePopup(int level);  // RatePopup<n>

// Analytics counters and once-only flags
std::string mapObjects(int level);  // MAP_OBJECTS_IN_MAP<n>
inline constexpr std::string_view TOTAL_OBJECTS = "TOTAL_OBJECTS";
std::string mapTime(int level);                               // MAP_TIME_IN_MAP<n>, minutes
inline constexpr std::string_view TOTAL_TIME = "TOTAL_TIME";  // minutes
inline constexpr std::string_view FiveObjs = "FiveObjs";
inline constexpr std::string_view FifteenObjs = "FifteenObjs";
inline constexpr std::string_view ThirtyObjs = "ThirtyObjs";
inline constexpr std::string_view FortyFiveObjs = "FortyFiveObjs";
inline constexpr std::string_view FirstMapCompleted = "FirstMapCompleted";
inline constexpr std::string_view loadingEventCalled = "loadingEventCalled";

// Advertising
inline constexpr std::string_view CanShowInterstitial = "CanShowInterstitial";
inline constexpr std::string_view FirstInterstitial = "FirstInterstitial";
inline constexpr std::string_view AdTriggering = "AdTriggering";
inline constexpr std::string_view InstPlacementName = "InstPlacementName";
inline constexpr std::string_view RewardedAdType = "RewardedAdType";
inline constexpr std::string_view RwdAdSeen = "RwdAdSeen";
std::string mapAds(int level);  // MAP_ADS<n>, written for n = 1 to 3
inline constexpr std::string_view TOTAL_ADS = "TOTAL_ADS";
inline constexpr std::string_view ADS_REVENUE = "ADS_REVENUE";

// Copies of the remote configuration
inline constexpr std::string_view BannerAllowed = "BannerAllowed";
inline constexpr std::string_view InterstitialAllowed = "InterstitialAllowed";
inline constexpr std::string_view AppOpenAllowed = "AppOpenAllowed";
inline constexpr std::string_view InterstitialInterval = "InterstitialInterval";  // seconds
inline constexpr std::string_view MapForBanner = "MapForBanner";
inline constexpr std::string_view MapForInterstitial = "MapForInterstitial";
inline constexpr std::string_view MapForAppOpen = "MapForAppOpen";
inline constexpr std::string_view ObjectsForInterstitial = "ObjectsForInterstitial";
inline constexpr std::string_view ObjectsForAppOpen = "ObjectsForAppOpen";
inline constexpr std::string_view BannerOnHomeScreen = "BannerOnHomeScreen";
inline constexpr std::string_view BannerOnGameScreen = "BannerOnGameScreen";
inline constexpr std::string_view BannerRefreshRate = "BannerRefreshRate";  // int, later text
inline constexpr std::string_view AdaptiveBanner = "AdaptiveBanner";
inline constexpr std::string_view maxLevel = "maxLevel";
inline constexpr std::string_view isFasterLoad = "isFasterLoad";
inline constexpr std::string_view SpecialVariantLevels = "SpecialVariantLevels";
inline constexpr std::string_view AutoHintFirstTimer = "AutoHintFirstTimer";    // seconds
inline constexpr std::string_view AutoHintSecondTimer = "AutoHintSecondTimer";  // seconds
inline constexpr std::string_view AutoHintThirdTimer = "AutoHintThirdTimer";    // seconds

// Downloadable content
inline constexpr std::string_view FirebaseInit = "FirebaseInit";
inline constexpr std::string_view downloadSceneURL = "downloadSceneURL";
inline constexpr std::string_view downloadPrefabURL = "downloadPrefabURL";
inline constexpr std::string_view loadedLevels = "loadedLevels";
inline constexpr std::string_view loadedPrefabs = "loadedPrefabs";
inline constexpr std::string_view ServerBuildIndex = "ServerBuildIndex";
inline constexpr std::string_view ServerLevelString = "ServerLevelString";

// Sessions and push messages
inline constexpr std::string_view CurrentTimestamp = "CurrentTimestamp";
inline constexpr std::string_view SessionCount = "SessionCount";
inline constexpr std::string_view DayCount = "DayCount";
std::string sessionLength(int slot);  // SessionLength<i>, seconds, i = 0 to 2
std::string dayLength(int slot);      // DayLength<i>, seconds, i = 0 to 2
inline constexpr std::string_view PNs = "PNs";
inline constexpr std::string_view IsNotifAllowed = "IsNotifAllowed";

// Defaults shared by every reader of a key.
namespace defaults {
inline constexpr int boosterCount = 5;
inline constexpr int objectsForInterstitial = 20;
inline constexpr int setting = 1;               // Music, Sound, Vibration: on
inline constexpr int accessibilitySetting = 0;  // LargeText, ReducedMotion, HighContrast: off
}  // namespace defaults

}  // namespace game::keys
