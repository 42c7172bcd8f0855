/*
 * Decides what one level's entry in the level list shows, from the stored progress: a lock, a play
 * or replay button, a completion mark, a progress bar and an offline note. start reads the counts,
 * chooses the state and labels the button. Showing a completed level can also unlock the next one,
 * so this display code writes preferences. After that, update only eases the bar toward
 * progressFill and keeps the offline note current.
 */
#include "game/home/LevelSelector.h"

#include <algorithm>

#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/home/MainMenu.h"

namespace game {

namespace {

using engine::Prefs;

constexpr int kObjectsWithoutTable = 60;
constexpr int kMaxListedLevel = 1000;  // the current mark looks no further
constexpr float kCaptionPadding = 16;  // reference pixels left free inside the play button

int offeredLevels() {
    return Prefs::getInt(keys::currentActiveLevels, 3);
}

// Level n reads entry n - 1 of the cloud component's table. A level outside the table, or a
// missing cloud component, falls back to kObjectsWithoutTable.
int objectsIn(int level) {
    const auto* cloud = engine::findObjectOfType<FirebaseMgr::FirebaseManager>();
    if (cloud && level >= 1 && static_cast<size_t>(level - 1) < cloud->maxHiddenObjects.size())
        return cloud->maxHiddenObjects[static_cast<size_t>(level - 1)];
    return kObjectsWithoutTable;
}

bool levelCompleted(int level) {
    // The test is "at least", so a count above the total also completes the level, and a total of
    // 0 makes it complete from the outset.
    return Prefs::getInt(keys::levelFoundCount(level), 0) >= objectsIn(level);
}

engine::Text* captionOf(const engine::Ref<engine::Button>& button) {
    if (!button || button->gameObject().childCount() == 0) return nullptr;
    return button->gameObject().child(0)->getComponent<engine::Text>();
}

// Shrinks the caption's font, never grows it, until its line fits the button.
void fitToButton(engine::Text& caption, const engine::Button& button) {
    const auto* frame = button.gameObject().getComponent<engine::RectTransform>();
    const float room = frame ? frame->size().x - kCaptionPadding : 0;
    const float width = caption.preferredWidth();
    // Assumes the width scales with the font size. A button 200 wide leaves 184, so a caption 230
    // wide at size 20 drops to size 16. Without a RectTransform room is 0 and the font is left
    // alone.
    if (room > 0 && width > room) caption.fontSize *= room / width;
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
        .field("offlineNote", offlineNote)
        .field("title", title)
        .field("LevelNo", LevelNo)
        .method("updateLevelsBox", &LevelSelector::updateLevelsBox)
        .method("setProgressBar", &LevelSelector::setProgressBar);
}

void LevelSelector::start() {
    const int n = LevelNo;
    // Both counts must be read before the calls below, which take the level's state, the bar's
    // target and the caption from them.
    maxCountProgressBar = objectsIn(n);
    countProgressBar = Prefs::getInt(keys::levelFoundCount(n), 0);
    updateLevelsBox();
    // With nothing stored only level 1 is unlocked.
    if (Prefs::getInt(keys::activeLevels, 1) < n) {
        setShown(LevelLocked, true);
        setShown(PlayButton, false);
        setShown(ReplayButton, false);
    } else {
        showUnlocked(offeredLevels());
    }
    setProgressBar();
    labelPlayButton();
    // Comes after the buttons are set, because it reads whether they are active.
    showOfflineState();
}

void LevelSelector::showUnlocked(int offered) {
    const int n = LevelNo;
    // Only the entry the mark falls on gets the active sign, or the lock if that level is not
    // offered.
    if (currentMark(offered) == n) setShown(n > offered ? LevelLocked : LevelActive, true);
    if (n > offered) {
        setShown(LevelLocked, true);
        setShown(PlayButton, false);
    } else {
        setShown(LevelLocked, false);
    }
    // An unfinished level ends here; only a finished one goes on to showComplete and may unlock
    // its successor.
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
    setShown(LevelActive, false);
    const int next = LevelNo + 1;
    // The first test keeps a replayed early level from lowering the stored number, the second
    // stops at the offered levels. With 3 unlocked and 5 offered, completing level 3 stores 4;
    // with 3 offered it stays 3.
    if (Prefs::getInt(keys::activeLevels, 1) < next &&
        Prefs::getInt(keys::activeLevels, 0) < offered)
        Prefs::setInt(keys::activeLevels, next);
    Prefs::save();
}

int LevelSelector::currentMark(int offered) {
    const int last = std::min(offered, kMaxListedLevel);
    // Walks from the stored level past completed ones: stored 2, with 2 and 3 complete and 5
    // offered, gives 4. The walk stops at the last level even if that is complete, and a stored
    // level beyond it is returned unchanged.
    int level = Prefs::getInt(keys::CurrentLevel, 1);
    while (level < last && levelCompleted(level)) ++level;
    return level;
}

void LevelSelector::labelPlayButton() {
    engine::Text* caption = captionOf(PlayButton);
    if (!caption) return;
    // 12 of 60 found reads "CONTINUE 12/60"; none or all found reads "PLAY".
    const bool started = countProgressBar > 0 && countProgressBar < maxCountProgressBar;
    caption->text = started ? "CONTINUE " + std::to_string(countProgressBar) + "/" +
                                  std::to_string(maxCountProgressBar)
                            : "PLAY";
    fitToButton(*caption, *PlayButton);
}

// The network can come and go while the list shows, so this is asked again every frame.
void LevelSelector::showOfflineState() {
    if (!offlineNote) return;
    const bool playable = PlayButton && PlayButton->gameObject().activeSelf();
    const bool replayable = ReplayButton && ReplayButton->gameObject().activeSelf();
    // The visible buttons are tested first, so an entry with neither skips the network and
    // download checks each frame.
    const bool cut = (playable || replayable) && !MainMenu::Is_Internet_Available() &&
                     MainMenu::needsDownload(LevelNo);
    if (offlineNote->activeSelf() != cut) setShown(offlineNote, cut);
}

void LevelSelector::update() {
    showOfflineState();
    if (!progressBarImage) return;
    // The bar covers this share of the remaining gap each frame, so it slows as it nears the
    // target. The upper limit of 1 makes a long frame land on the target instead of passing it.
    const float step = std::clamp(engine::Time::deltaTime() * kFillRate, 0.f, 1.f);
    progressBarImage->fillAmount += (progressFill - progressBarImage->fillAmount) * step;
}

void LevelSelector::updateLevelsBox() {
    // Offered levels are left untouched, title included.
    if (LevelNo <= offeredLevels()) return;
    setShown(LevelComplete, false);
    setShown(ReplayButton, false);
    setShown(PlayButton, false);
    setShown(LevelActive, false);
    setShown(downloadOverlay, false);
    setShown(LevelLocked, true);
    // Must follow the lock's change, since the title is hidden according to the lock's state.
    showTitleUnlessLocked();
}

void LevelSelector::showTitleUnlessLocked() {
    setShown(title, !(LevelLocked && LevelLocked->activeSelf()));
}

void LevelSelector::setProgressBar() {
    // 15 of 60 gives 0.25. A total of 0 gives an empty bar and avoids dividing by zero.
    progressFill = maxCountProgressBar > 0 ? static_cast<float>(countProgressBar) /
                                                 static_cast<float>(maxCountProgressBar)
                                           : 0;
}

}  // namespace game
