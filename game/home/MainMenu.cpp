#include "game/home/MainMenu.h"

#include <algorithm>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/cloud/FirebaseManager.h"
#include "game/cloud/FirebaseSceneLoader.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/home/DownloadOverlay.h"
#include "game/home/LevelManager.h"
#include "game/home/LevelSelector.h"

namespace game {

namespace {

using engine::Prefs;
using FirebaseMgr::FirebaseManager;

bool tutorialComplete() {
    // The key's presence alone counts; its value is not read.
    return Prefs::hasKey(keys::StandardModeOnBoarding);
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A new player whose level-1 variant did not come in plays the built-in level 1, which has the
// same tutorial, rather than wait on a download at the loading screen.
bool opensBuiltIn(const FirebaseManager& cloud, int n) {
    if (n != 1 || cloud.levelVariant.empty()) return false;
    const bool plain = cloud.levelVariant[0] == 0;
    const bool variantMissing = !tutorialComplete() && !contains(cloud.loadedLevels, "level1");
    return plain || variantMissing;
}

}  // namespace

bool MainMenu::needsDownload(int level) {
    const FirebaseManager* cloud = engine::findObjectOfType<FirebaseManager>();
    return cloud && !opensBuiltIn(*cloud, level) &&
           !contains(cloud->loadedLevels, "level" + std::to_string(level));
}

void MainMenu::reflect(engine::Fields& f) {
    f.field("loadingUI", loadingUI)
        .field("mainMenuUI", mainMenuUI)
        .field("cloudObj", cloudObj)
        .field("homeBtn", homeBtn)
        .field("coins", coins)
        .method("LoadLevel", &MainMenu::LoadLevel)
        .method("ReplayLevel", &MainMenu::ReplayLevel)
        .method("OpenLevel", &MainMenu::OpenLevel)
        .method("OpenLoadScene", &MainMenu::OpenLoadScene)
        .method("Play", &MainMenu::Play)
        .method("LoadAsyncScene", &MainMenu::LoadAsyncScene)
        .method("LoadScene", &MainMenu::LoadScene);
}

// The cloud components reach the menu through its link while the home scene is open.
void MainMenu::awake() {
    HomeMenuLink::set(this);
}

void MainMenu::onDestroy() {
    // Cleared only while the link still points here, so a menu that registered itself in the
    // meantime is not unlinked.
    if (HomeMenuLink::current() == this) HomeMenuLink::set(nullptr);
}

void MainMenu::showCloudTransition() {
    setShown(cloudObj, true);
}

void MainMenu::start() {
    // Writing back the value just read makes the key exist with 1 on a first run, so a reader with
    // another default, such as the 0 in LevelSelector, gets the same number.
    Prefs::setInt(keys::activeLevels, Prefs::getInt(keys::activeLevels, 1));
    Prefs::deleteKey(keys::CURRENT_MAP_ID);
    Prefs::save();
    FirebaseManager* cloud = engine::findObjectOfType<FirebaseManager>();
    if (cloud) cloud->UpdateSessionUserProperties();
    if (auto* entry = engine::findObjectOfType<LevelSelector>()) entry->updateLevelsBox();
    // Overlays keep their visibility; only their wording is made current.
    if (cloud && Is_Internet_Available())
        for (const auto& overlay : cloud->downloadOverlay)
            if (auto* label = download::labelOf(overlay.get()))
                label->text = download::kDownloading;
    if (coins) coins->text = std::to_string(Prefs::getInt(keys::coins, 0));
    bgm = engine::findObjectOfType<engine::AudioSource>();
    // Runs the home button's listeners as a tap would.
    if (homeBtn) homeBtn->click();
}

void MainMenu::update() {
    if (bgm) bgm->volume = Prefs::getInt(keys::Music, keys::defaults::setting) == 1 ? 1.f : 0.f;
    // Set by a level on its way home: the player sees the level list, not the loading screen.
    if (Prefs::hasKey(keys::RemoveLoading)) {
        Prefs::deleteKey(keys::RemoveLoading);
        if (tutorialComplete()) {
            setShown(loadingUI, false);
            setShown(mainMenuUI, true);
        }
        // The level settled the banner for itself on its way out; the home scene's own setting
        // applies here.
        if (auto* ads = ApplovinController::instance.get()) ads->LoadBanner();
    }
}

void MainMenu::LoadLevel(int buildIndex) {
    requestLevel(buildIndex);
}

bool MainMenu::requestLevel(int buildIndex) {
    if (auto* ads = ApplovinController::instance.get()) ads->InitializeCooldown();
    if (buildIndex > Prefs::getInt(keys::currentActiveLevels, 3)) {
        if (auto* levels = engine::findObjectOfType<LevelManager>()) levels->LoadPopup();
        engine::Log::info("LOCKED_MAP " + std::to_string(buildIndex));
        if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
            logger->LockedMapEvent(buildIndex);
        return false;
    }
    Prefs::setInt(keys::SelectedLevel, buildIndex);
    Prefs::save();
    return openSelectedLevel();
}

// Only a replay that opens resets the level: one refused (a level no longer offered) or left
// waiting for a download keeps the level's progress and leaves no ToReplay behind, which would
// reset whichever level opened next.
void MainMenu::ReplayLevel(int LevelNo) {
    if (!requestLevel(LevelNo)) return;
    Prefs::setInt(keys::levelFoundCount(LevelNo), 0);
    Prefs::setInt(keys::ToReplay, 1);
    if (LevelNo == 1) Prefs::deleteKey(keys::FirstRatePopup);
    Prefs::deleteKey(keys::ratePopup(LevelNo));
    Prefs::save();
}

void MainMenu::OpenLevel() {
    openSelectedLevel();
}

bool MainMenu::openSelectedLevel() {
    const int n = Prefs::getInt(keys::SelectedLevel, 1);
    Prefs::setInt(keys::CURRENT_MAP_ID, n);
    Prefs::setInt(keys::CurrentLevel, n);
    Prefs::save();
    engine::Log::info("MAP_STARTED " + std::to_string(n));
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>()) logger->MapStartedEvent();
    const FirebaseManager* cloud = engine::findObjectOfType<FirebaseManager>();
    if (!cloud) return false;
    if (n < 1 || static_cast<size_t>(n) > cloud->levelVariant.size()) {
        engine::Log::error(
            "Index out of bounds error: buildIndex is not within the range of levelVariant "
            "array.");
        return false;
    }
    if (opensBuiltIn(*cloud, n)) {
        if (tutorialComplete()) setShown(cloudObj, true);
        invoke("OpenLoadScene", kOpenDelaySeconds);
        return true;
    }
    return openDownloadedLevel(n);
}

bool MainMenu::openDownloadedLevel(int level) {
    FirebaseManager* cloud = engine::findObjectOfType<FirebaseManager>();
    if (contains(cloud->loadedLevels, "level" + std::to_string(level))) {
        auto* loader = engine::findObjectOfType<FirebaseMgr::FirebaseSceneLoader>();
        return loader && loader->retrieveServerLevel(level);
    }
    engine::GameObject* overlay = download::overlayOf(cloud->downloadOverlay, level);
    engine::Text* label = download::labelOf(overlay);
    if (!label) return false;
    const bool online = Is_Internet_Available();
    label->text = online ? download::kDownloading : download::kOffline;
    overlay->setActive(true);
    // Started here, so the download stops when the player leaves the home scene.
    if (online) startCoroutine(cloud->loadServerLevel(level));
    return false;
}

void MainMenu::OpenLoadScene() {
    if (auto* cloud = engine::findObjectOfType<FirebaseManager>()) cloud->homeDownloadsEnded();
    engine::Runtime::current().scenes().loadScene(Prefs::getInt(keys::SelectedLevel, 1));
}

void MainMenu::Play() {
    setShown(mainMenuUI, true);
}

// The loaded scene replaces the home scene by itself when it is ready.
void MainMenu::LoadAsyncScene() {
    if (tutorialComplete()) setShown(cloudObj, true);
    asyncLoad =
        engine::Runtime::current().scenes().loadSceneAsync(Prefs::getInt(keys::SelectedLevel, 1));
}

void MainMenu::LoadScene(int sceneName) {
    // Further calls are ignored until reportLoadProgress clears the flag at its end.
    if (isLoading) return;
    isLoading = true;
    startCoroutine(
        reportLoadProgress(engine::Runtime::current().scenes().loadSceneAsync(sceneName)));
}

// The platform's progress stops at 0.9 until the new scene takes over, so 0.9 reads as 100 %.
engine::Routine MainMenu::reportLoadProgress(std::shared_ptr<engine::AsyncLoad> load) {
    // A null load skips the loop and goes straight to clearing isLoading, so later calls are not
    // blocked.
    while (load && !load->isDone()) {
        // A progress of 0.45 is reported as 50; the clamp holds the value at 100 once progress
        // passes 0.9.
        const float percent = std::clamp(load->progress() / 0.9f, 0.f, 1.f) * 100;
        engine::Log::info("Loading progress: " + std::to_string(percent) + "%");
        co_await engine::nextFrame();
    }
    isLoading = false;
}

bool MainMenu::Is_Internet_Available() {
    return engine::device().networkReachable();
}

}  // namespace game
