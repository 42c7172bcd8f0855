#include "app/game_session.h"

#include <random>
#include <system_error>

#include "app/builtin_scenes.h"
#include "app/modules.h"
#include "app/paths.h"
#include "app/run_device.h"
#include "app/scene_sources.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/net/http.h"
#include "engine/prefs/prefs.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/desktop_device.h"
#include "engine/services/install_referrer.h"
#include "engine/services/link_opener.h"
#include "engine/services/sdl_haptics.h"
#include "engine/services/settings.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Accessibility.h"

namespace app {

using engine::Log;

namespace {

// Headless runs repeat exactly, so their random numbers start from a fixed seed by default.
constexpr uint32_t kHeadlessSeed = 1;
constexpr double kHeadlessClock = 1704067200;  // 2024-01-01T00:00:00Z

std::unique_ptr<engine::Device> makeDevice(const Options& options,
                                           const std::filesystem::path& dataDir) {
    const uint32_t seed =
        options.seed.value_or(options.headless ? kHeadlessSeed : std::random_device{}());
    Log::info("Random numbers from seed " + std::to_string(seed));
    auto device = std::make_unique<RunDevice>(
        std::make_unique<engine::DesktopDevice>(
            dataDir / "device-id", seed, options.headless ? nullptr : engine::openSdlHaptics()),
        seed);
    // Headless runs repeat exactly, so their clock starts from a fixed moment unless one is given.
    if (options.clockUtc || options.headless)
        device->setClock(options.clockUtc.value_or(kHeadlessClock));
    return device;
}

}  // namespace

GameSession::~GameSession() {
    finish();
}

bool GameSession::openDataFolder(const Options& options) {
    dataDir_ =
        options.dataDir.empty() ? defaultDataFolder() : std::filesystem::path(options.dataDir);
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    if (ec || !std::filesystem::is_directory(dataDir_)) {
        Log::error("Data folder " + dataDir_.string() + " cannot be made: " + ec.message());
        return false;
    }
    return true;
}

// --config FILE, else <data>/settings.json when there is one, else the built-in defaults.
bool GameSession::loadSettings(const Options& options) {
    std::filesystem::path file = options.configFile;
    std::error_code ec;
    if (file.empty() && std::filesystem::exists(dataDir_ / "settings.json", ec))
        file = dataDir_ / "settings.json";
    if (file.empty()) {
        engine::Settings::resetToDefaults();
        return true;
    }
    std::string error;
    if (engine::Settings::load(file, &error)) return true;
    Log::error(error);
    return false;
}

// An ad account value of the wrong form would fail every ad later; it stops the start instead.
bool GameSession::checkAdSettings() {
    std::string error;
    if (engine::AdService::checkSettings(&error)) return true;
    Log::error(error);
    return false;
}

void GameSession::makeRuntime(const Options& options) {
    engine::Screen::set(options.width, options.height);
    runtime_ = std::make_unique<engine::Runtime>();
    auto& scenes = runtime_->scenes();
    const std::filesystem::path resources = options.resourcesDir.empty()
                                                ? defaultResourcesFolder()
                                                : std::filesystem::path(options.resourcesDir);
    scenes.setBuildList(readBuildList(resources));
    addArchiveSources(scenes);
    addBuiltinTemplates(scenes, resources);
    SceneFiles::install(scenes);
}

bool GameSession::start(const Options& options) {
    if (!options.logFile.empty() && !Log::openFile(options.logFile)) {
        Log::error("Log file " + options.logFile + " cannot be opened");
        return false;
    }
    if (!openDataFolder(options) || !loadSettings(options) || !checkAdSettings()) return false;
    engine::setDevice(makeDevice(options, dataDir_));
    engine::installReferrer().setDefaultFile(dataDir_ / "install-referrer.json");
    engine::setHttpHeadless(options.headless);
    // A window run opens links on the desktop; a headless one logs them.
    engine::setLinkOpener(std::make_unique<engine::LinkOpener>(options.headless ? "" : "xdg-open"));
    engine::Prefs::open(dataDir_);
    game::accessibility::applyTextScale();  // from the first scene on, before any panel opens
    engine::openAnalytics(dataDir_);
    makeRuntime(options);
    FirebaseMgr::FirebaseManager::Startup();  // the session and day rings, before any scene
    const std::string first = options.scene.empty() ? "0" : options.scene;
    if (!loadSceneArgument(runtime_->scenes(), first)) {
        Log::error("The first scene '" + first + "' could not be loaded");
        return false;
    }
    return true;
}

void GameSession::finish() {
    if (finished_) return;
    finished_ = true;
    runtime_.reset();
    engine::flushAnalyticsAtQuit();
    if (engine::Prefs::isOpen()) {
        if (!engine::Prefs::save()) Log::error("The preferences store could not be saved");
        engine::Prefs::close();  // checkpoints the write-ahead log into the file
    }
    engine::setDevice(nullptr);  // closes the rumble motor while SDL is still up
    Log::closeFile();
}

}  // namespace app
