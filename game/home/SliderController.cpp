#include "game/home/SliderController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/archive/archive_assets.h"
#include "engine/archive/archive_loader.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/services/device.h"
#include "engine/ui/slider.h"
#include "game/ads/ApplovinController.h"
#include "game/analytics/EventLogger.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/home/LevelManager.h"
#include "game/home/MainMenu.h"

namespace game {

namespace {

using engine::Prefs;

constexpr float kFullBar = 100;
constexpr int kScrollPlacedFactor = 8;
constexpr const char* kScrollArchive = "prefab1";
constexpr const char* kScrollTemplate = "Scroll";

// To the nearest whole number, halves to the even neighbour (the default rounding mode).
float roundHalfEven(float value) {
    return std::nearbyint(value);
}

const FirebaseMgr::FirebaseManager* cloud() {
    return engine::findObjectOfType<FirebaseMgr::FirebaseManager>();
}

// No manager counts as not loaded.
bool dataLoaded() {
    const auto* manager = cloud();
    return manager && manager->isDataLoaded;
}

}  // namespace

void SliderController::reflect(engine::Fields& f) {
    f.field("slider", slider)
        .field("loadingPanel", loadingPanel)
        .field("levelSelectPanel", levelSelectPanel)
        .field("ScrollObj", ScrollObj)
        .field("mainMenu", mainMenu)
        .field("totalTime", totalTime)
        .method("UnpauseLoad", &SliderController::UnpauseLoad);
}

void SliderController::start() {
    if (levelSelectPanel) levelSelectPanel->setActive(false);
    timer = 0;
    randomVal = roundHalfEven(engine::device().range(0.f, totalTime));
}

void SliderController::update() {
    if (loadingComplete) return;
    // The list is inactive while the bar fills, so it cannot hand its overlays over itself.
    if (levelSelectPanel)
        if (auto* list = levelSelectPanel->getComponentInChildren<LevelManager>(true))
            list->handOverOverlays();
    if (!isPaused) {
        fill();
        placeScrollContent();
    }
    if (timer < totalTime) return;
    if (Is_Internet_Available() && !dataLoaded()) return;  // waits at a full bar
    finish();
}

void SliderController::fill() {
    // The pause starts when the rounded timer meets randomVal: a 3 is met just after 2.5, since
    // 2.5 itself rounds to 2.
    if (randomVal != roundHalfEven(timer)) {
        const float speed = static_cast<float>(Prefs::getInt(keys::FirebaseInit, 1));
        timer += engine::Time::deltaTime() * speed;
        const float share = std::clamp(timer / totalTime, 0.f, 1.f);
        // At share 1 this is 100 whatever startVal is. The timer keeps growing while update()
        // waits for the data, so the clamp holds the bar there.
        if (slider) slider->setValue(startVal + (kFullBar - startVal) * share);
        return;
    }
    // A rounded timer is never negative, so -1 prevents a second pause.
    randomVal = -1;
    isPaused = true;
    // At a timer of 2.6 the draw is from 0 to 1.3, so the pause lasts 0 or 1 second.
    invoke("UnpauseLoad", roundHalfEven(engine::device().range(0.f, timer * 0.5f)));
}

// Looked up once, as soon as the cloud data are in; without the archive the scene's own list
// stays.
void SliderController::placeScrollContent() {
    if (isLevelSelectorLoading || !dataLoaded()) return;
    isLevelSelectorLoading = true;
    const auto archive = engine::ArchiveLoader::find(kScrollArchive);
    if (!archive || !archive->hasTemplate(kScrollTemplate)) return;
    // Destroyed objects go at the end of the frame, so the old list can still be read below.
    const LevelManager* replaced = ScrollObj ? ScrollObj->getComponent<LevelManager>() : nullptr;
    if (ScrollObj) engine::destroy(*ScrollObj);
    const engine::SceneSource source{
        archive->name() + ":" + kScrollTemplate, *archive->templateText(kScrollTemplate),
        engine::ArchiveAssets::of(archive), archive->templateDocument(kScrollTemplate)};
    engine::GameObject* scroll =
        engine::Runtime::current().scenes().instantiate(source, levelSelectPanel.get());
    if (!scroll) return;
    scroll->setSiblingIndex(0);
    ScrollObj = scroll;
    // Downloads under way keep showing on the list that takes the place of the old one.
    if (auto* list = scroll->getComponent<LevelManager>(); list && replaced) {
        list->copyOverlaysFrom(*replaced);
        list->handOverOverlays();
    }
    Prefs::setInt(keys::FirebaseInit, kScrollPlacedFactor);
    Prefs::save();
}

void SliderController::finish() {
    // The stored key limits the loading time report to one for as long as the preferences last.
    if (!Prefs::hasKey(keys::loadingEventCalled)) {
        Prefs::setInt(keys::loadingEventCalled, 1);
        Prefs::save();
        engine::Log::info("LOADING_TIME " + std::to_string(engine::Time::time()));
        if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
            logger->LoadingTimeEvent(engine::Time::time());
    }
    if (Prefs::hasKey(keys::StandardModeOnBoarding)) {
        if (loadingPanel) loadingPanel->setActive(false);
        if (levelSelectPanel) levelSelectPanel->setActive(true);
    } else if (mainMenu) {
        mainMenu->LoadLevel(1);
    }
    if (auto* ads = ApplovinController::instance.get()) ads->LoadBanner();
    loadingComplete = true;
}

void SliderController::UnpauseLoad() {
    isPaused = false;
    if (slider) startVal = slider->value;
}

bool SliderController::Is_Internet_Available() {
    return engine::device().networkReachable();
}

}  // namespace game
