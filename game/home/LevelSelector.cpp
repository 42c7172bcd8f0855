/*
 * Chooses an entry's look from three numbers: the levels offered, the levels unlocked and the
 * objects found. At start it loads the counts, applies the look for levels not offered, then shows
 * the entry as locked or hands over to showUnlocked, which passes a finished level on to
 * showComplete. After that, update only moves the bar towards progressFill.
 */
#include "game/home/LevelSelector.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"

namespace game {

namespace {

using engine::Prefs;

int offeredLevels() {
    return Prefs::getInt(keys::currentActiveLevels, 3);
}

}  // namespace

void LevelSelector::reflect(engine::Fields& f) {
    f.field("maxCountProgressBar", maxCountProgressBar)
        .field("countProgressBar", countProgressBar)
        .field("progressBarImage", progressBarImage)
        .field("progressFill", progressFill)
        .field("LevelComplete", LevelComplete)
        .field("LevelLocked", LevelLocked)
        .field("LevelActive", LevelActive)
        .field("PlayButton", PlayButton)
        .field("ReplayButton", ReplayButton)
        .field("downloadOverlay", downloadOverlay)
        .field("LevelNo", LevelNo)
        .method("updateLevelsBox", &LevelSelector::updateLevelsBox)
        .method("setProgressBar", &LevelSelector::setProgressBar);
}

void LevelSelector::start() {
    const int n = LevelNo;
    // The cloud's object total replaces the field's own value only when its list has an entry for
    // this level, so the default of 60 or the scene's value can remain.
    if (const auto* cloud = engine::findObjectOfType<FirebaseMgr::FirebaseManager>();
        cloud && n >= 1 && static_cast<size_t>(n - 1) < cloud->maxHiddenObjects.size())
        maxCountProgressBar = cloud->maxHiddenObjects[static_cast<size_t>(n - 1)];
    countProgressBar = Prefs::getInt(keys::levelFoundCount(n), 0);
    updateLevelsBox();
    if (Prefs::getInt(keys::activeLevels, 1) < n) {
        setShown(LevelLocked, true);
        setShown(PlayButton, false);
        setShown(ReplayButton, false);
    } else {
        showUnlocked(offeredLevels());
    }
    // Comes after both counts are loaded, as the target is their quotient.
    setProgressBar();
}

void LevelSelector::showUnlocked(int offered) {
    const int n = LevelNo;
    // The stored current level gets the active marker, or the lock when it lies beyond the offered
    // range.
    if (Prefs::getInt(keys::CurrentLevel, 1) == n)
        setShown(n > offered ? LevelLocked : LevelActive, true);
    if (n > offered) {
        setShown(LevelLocked, true);
        setShown(PlayButton, false);
    } else {
        setShown(LevelLocked, false);
    }
    // Fewer objects found than the total means unfinished: the entry offers play, not replay, and
    // returns before anything is unlocked.
    if (countProgressBar < maxCountProgressBar) {
        if (n > offered) {
            setShown(LevelLocked, true);
        } else {
            setShown(PlayButton, true);
            setShown(ReplayButton, false);
            setShown(LevelComplete, false);
        }
        return;
    }
    showComplete(offered);
}

// A completed level unlocks the next one, as long as fewer are unlocked than offered.
void LevelSelector::showComplete(int offered) {
    setShown(PlayButton, false);
    setShown(ReplayButton, true);
    setShown(LevelComplete, true);
    setShown(LevelLocked, false);
    const int next = LevelNo + 1;
    // With level 3 finished, 3 unlocked and 5 offered, 4 is stored. With only 3 offered the second
    // test fails and the number stays at 3. The first test keeps an older finished level from
    // lowering it.
    if (Prefs::getInt(keys::activeLevels, 1) < next &&
        Prefs::getInt(keys::activeLevels, 0) < offered)
        Prefs::setInt(keys::activeLevels, next);
    Prefs::save();
}

void LevelSelector::update() {
    if (!progressBarImage) return;
    // A 0.1 s frame covers 0.35 of the remaining way, so a bar at 0 with target 0.6 moves to 0.21.
    // The clamp stops a long frame from overshooting.
    const float step = std::clamp(engine::Time::deltaTime() * kFillRate, 0.f, 1.f);
    progressBarImage->fillAmount += (progressFill - progressBarImage->fillAmount) * step;
}

void LevelSelector::updateLevelsBox() {
    if (LevelNo <= offeredLevels()) return;
    setShown(LevelComplete, false);
    setShown(ReplayButton, false);
    setShown(PlayButton, false);
    setShown(LevelActive, false);
    setShown(downloadOverlay, false);
    setShown(LevelLocked, true);
}

void LevelSelector::setProgressBar() {
    // 15 found of 60 gives 0.25; a total of 0 gives an empty bar instead of a division by zero.
    progressFill = maxCountProgressBar > 0 ? static_cast<float>(countProgressBar) /
                                                 static_cast<float>(maxCountProgressBar)
                                           : 0;
}

}  // namespace game
