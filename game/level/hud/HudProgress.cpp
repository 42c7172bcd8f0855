#include "game/level/hud/HudProgress.h"

#include <initializer_list>
#include <string_view>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/services/app_pause.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/analytics/EventLogger.h"
#include "game/core/ClampedSum.h"
#include "game/core/Keys.h"
#include "game/core/LevelSums.h"
#include "game/level/SaveSystem.h"
#include "game/level/UIManager.h"

namespace game {

namespace {

using engine::Prefs;

constexpr const char* kRatingPanel = "RateUsPanel";

int currentMapId() {
    return Prefs::getInt(keys::CURRENT_MAP_ID, 0);
}

bool noneOf(std::initializer_list<std::string_view> flags) {
    for (auto flag : flags)
        if (Prefs::hasKey(flag)) return false;
    return true;
}

std::string activeSceneName() {
    if (SaveSystem::instance) return SaveSystem::instance->sceneName;
    const auto* scene = engine::Runtime::current().scenes().activeScene();
    return scene ? scene->name : "";
}

}  // namespace

HudProgress* HudProgress::current() {
    return UIManager::instance ? &UIManager::instance->progress() : nullptr;
}

void HudProgress::start() {
    hud_.initialTime = Prefs::getFloat(keys::mapTime(currentMapId()), 0);
    hud_.sceneStartTime = engine::Time::time();
    timeCountersCommittedAt_ = engine::Time::realtimeSinceStartup();
    pauseListener_ = engine::AppPause::addListener([hud = engine::Ref<UIManager>(&hud_)](bool) {
        if (hud) hud->progress().commitTimeCounters();
    });
    updateProgressText();
}

void HudProgress::update() {
    openRatingPrompts();
    updateTimeCounters();
    easeProgressBar();
}

void HudProgress::stop() {
    engine::AppPause::removeListener(pauseListener_);
}

void HudProgress::IncreaseProgressBar() {
    int& count = hud_.countProgressBar;
    ++count;
    updateProgressText();
    hud_.progressFill = static_cast<float>(count) / static_cast<float>(hud_.maxCountProgressBar);
    Prefs::setInt(keys::levelFoundCount(Prefs::getInt(keys::CurrentLevel, 1)), count);
    Prefs::save();
    if (count != hud_.maxCountProgressBar) return;
    const std::string completed = keys::rewarded(activeSceneName());
    if (!Prefs::hasKey(completed)) {
        // The first completion: counted, with its reward. A level whose last find was saved
        // before the app closed gets here as its finds are restored.
        if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
            logger->MapCompletedEvent();
        Prefs::setInt(completed, 1);
        Prefs::save();
        hud_.panels().showCompletionPanel(true);
        return;
    }
    // A completed level played again: the panel leads on, without a second reward. Restoring
    // a level that was completed before shows nothing; its panel was shown then.
    const bool restoring = SaveSystem::instance && SaveSystem::instance->restoring();
    if (!restoring) hud_.panels().showCompletionPanel(false);
}

float HudProgress::secondsInLevel() const {
    return engine::Time::time() - hud_.sceneStartTime;
}

void HudProgress::updateProgressText() {
    if (hud_.progressBarText)
        hud_.progressBarText->text = std::to_string(hud_.countProgressBar) + " / " +
                                     std::to_string(hud_.maxCountProgressBar);
}

void HudProgress::openRatingPrompts() {
    const int map = currentMapId();
    const int count = hud_.countProgressBar;
    if (map == 1 && count >= kFirstLevelRatingAt &&
        noneOf({keys::FirstRatePopup, keys::RatingGiven, keys::SessionRatingShown})) {
        Prefs::setInt(keys::SessionRatingShown, 1);
        Prefs::setInt(keys::FirstRatePopup, 1);
        Prefs::save();
        openRatingPanel();
    }
    const std::string levelPrompt = keys::ratePopup(map);
    if (count >= addClamped(hud_.maxCountProgressBar, -kRatingBeforeEnd) &&
        noneOf({levelPrompt, keys::RatingGiven, keys::SessionRatingShown})) {
        Prefs::setInt(keys::SessionRatingShown, 1);
        Prefs::setInt(levelPrompt, 1);
        Prefs::save();
        openRatingPanel();
    }
}

// The panel is a built-in template; when it cannot be made nothing shows, and the keys
// written before keep the prompt from being tried again.
void HudProgress::openRatingPanel() {
    engine::Runtime::current().scenes().instantiate(kRatingPanel, &hud_.gameObject());
}

// The store holds this frame's counters, which events read; the disk gets them at most once a
// second, with any other save (a find commits at once), and at pause and quit.
void HudProgress::updateTimeCounters() {
    const float minutes = secondsInLevel() / 60;
    Prefs::setFloat(keys::mapTime(currentMapId()), hud_.initialTime + minutes);
    Prefs::setFloat(keys::TOTAL_TIME, sumFloatOverLevels(&keys::mapTime));
    const float now = engine::Time::realtimeSinceStartup();
    if (now - timeCountersCommittedAt_ < kTimeCounterCommitSeconds) return;
    timeCountersCommittedAt_ = now;
    Prefs::save();
}

void HudProgress::commitTimeCounters() {
    updateTimeCounters();
    Prefs::save();
}

void HudProgress::easeProgressBar() {
    if (!hud_.progressBarImage) return;
    float& fill = hud_.progressBarImage->fillAmount;
    fill += (hud_.progressFill - fill) * engine::clamp01(engine::Time::deltaTime() * kProgressRate);
}

}  // namespace game
