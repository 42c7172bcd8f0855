// The level list of scene 0: each entry's look from the stored numbers, unlocking the next
// level, the bar's motion toward the share found, and the locked popup.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/Keys.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

using engine::Prefs;
namespace keys = game::keys;

// Which of a level entry's five parts are switched on. The constants below and look() fill the
// fields by position, so a reordered or added field must be matched in both.
struct Look {
    bool locked, play, replay, complete, current;
    bool operator==(const Look&) const = default;
};

// gtest finds this operator through Look's namespace and prints with it when a comparison fails,
// so the message names the part that differs.
std::ostream& operator<<(std::ostream& out, const Look& l) {
    return out << "{locked " << l.locked << ", play " << l.play << ", replay " << l.replay
               << ", complete " << l.complete << ", current " << l.current << "}";
}

// Differs from kCurrent only in the last field: a level can be open to play without carrying the
// current mark.
constexpr Look kPlayable{false, true, false, false, false};
constexpr Look kCurrent{false, true, false, false, true};
constexpr Look kLocked{true, false, false, false, false};
constexpr Look kCompleted{false, false, true, true, false};

// A null reference counts as off, so an entry that lacks a part compares equal to one whose part
// is hidden. The part's own switch is read, whatever the state of its parents.
template <class T>
bool on(const engine::Ref<T>& part) {
    if (!part) return false;
    if constexpr (std::is_same_v<T, engine::GameObject>)
        return part->activeSelf();
    else
        return part->gameObject().activeSelf();
}

struct ListCase {
    const char* name;
    std::map<std::string, int> prefs;
    std::map<int, Look> looks;  // levels not named are not checked
    int activeLevelsAfter;
};

// One fixture serves both the table of cases and the plain tests further down; GetParam() is valid
// only inside TEST_P.
class LevelListTest : public HomeSceneTest, public ::testing::WithParamInterface<ListCase> {
protected:
    Look look(int level) const {
        const game::LevelSelector* e = entry(level);
        return {on(e->LevelLocked), on(e->PlayButton), on(e->ReplayButton), on(e->LevelComplete),
                on(e->LevelActive)};
    }
};

TEST_P(LevelListTest, EntriesShowTheStoredProgress) {
    const ListCase& c = GetParam();
    // Stored before openHome(), which loads the scene and runs its first frame; the looks are then
    // checked without another step.
    for (const auto& [key, value] : c.prefs) Prefs::setInt(key, value);
    comeBackFromALevel();
    openHome();
    ASSERT_TRUE(shown("MainMenuUI"));
    for (const auto& [level, expected] : c.looks)
        EXPECT_EQ(look(level), expected) << "level " << level;
    EXPECT_EQ(pref(keys::activeLevels), c.activeLevelsAfter);
}

// Level 1 with 60 found and no stored activeLevels raises the count to 2; with both counts at 3, a
// finished level 3 leaves it at 3. The lambda turns each case's name into the test's name, so
// names must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelListTest,
    ::testing::Values(
        ListCase{"FreshInstall",
                 {},
                 {{1, kCurrent}, {2, kLocked}, {3, kLocked}, {4, kLocked}, {10, kLocked}},
                 1},
        ListCase{"ACompletedLevelUnlocksTheNext",
                 {{"activeLevels", 2},
                  {"Lvl1HiddenObjectsFoundCount", 60},
                  {"Lvl2HiddenObjectsFoundCount", 60},
                  {"CurrentLevel", 3}},
                 {{1, kCompleted}, {2, kCompleted}},
                 3},
        ListCase{"ACompletedCurrentLevelPassesItsMarkToTheNext",
                 {{"CurrentLevel", 1}, {"Lvl1HiddenObjectsFoundCount", 60}},
                 {{1, kCompleted}, {2, kCurrent}, {3, kLocked}},
                 2},
        ListCase{
            "NothingIsRaisedPastTheOfferedLevels",
            {{"activeLevels", 3}, {"currentActiveLevels", 3}, {"Lvl3HiddenObjectsFoundCount", 60}},
            {{3, kCompleted}, {4, kLocked}},
            3},
        ListCase{"ALevelPastTheOfferedOnesIsLockedWhateverItsProgress",
                 {{"activeLevels", 4},
                  {"currentActiveLevels", 4},
                  {"CurrentLevel", 5},
                  {"Lvl5HiddenObjectsFoundCount", 80}},
                 {{4, kPlayable}, {5, kLocked}},
                 4}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST_F(LevelListTest, TheBarSettlesAtTheShareFoundOfTheRemoteTotal) {
    // Offers level 5 as well as unlocking it; a level past the offered ones would show as locked.
    Prefs::setInt(keys::currentActiveLevels, 5);
    Prefs::setInt(keys::activeLevels, 5);
    Prefs::setInt(keys::levelFoundCount(5), 30);  // level 5's total is 80 in the built-in table
    comeBackFromALevel();
    openHome();
    EXPECT_EQ(entry(5)->maxCountProgressBar, 80);
    // After the first frame the fill is still short of its goal, which shows that the bar moves
    // there instead of jumping.
    EXPECT_LT(entry(5)->progressBarImage->fillAmount, 0.3f);
    stepSeconds(3);
    // 30 found of 80 is 0.375. Level 1 has nothing stored, so its bar stays at exactly 0.
    EXPECT_NEAR(entry(5)->progressBarImage->fillAmount, 0.375f, 1e-3f);
    EXPECT_FLOAT_EQ(entry(1)->progressBarImage->fillAmount, 0);
}

// Relies on the caption's Text sitting on the button's first child.
std::string captionOf(const engine::Button& button) {
    return button.gameObject().child(0)->getComponent<engine::Text>()->text;
}

float roomIn(const engine::GameObject& object) {
    return object.getComponent<engine::RectTransform>()->size().x;
}

// A started level says how far it got, in a caption that fits its button; the button keeps its
// name for scripts. A level not started, or completed, says PLAY or REPLAY.
TEST_F(LevelListTest, AStartedLevelsButtonSaysContinueWithItsProgress) {
    // One level in each state: level 1 finished with 60, level 2 started with 12 of 60, level 3
    // open with nothing found.
    Prefs::setInt(keys::activeLevels, 3);
    Prefs::setInt(keys::levelFoundCount(1), 60);
    Prefs::setInt(keys::levelFoundCount(2), 12);
    comeBackFromALevel();
    openHome();
    const engine::Button& play = *entry(2)->PlayButton;
    EXPECT_EQ(play.gameObject().name(), "PlayButton");
    EXPECT_EQ(captionOf(play), "CONTINUE 12/60");
    const auto* caption = play.gameObject().child(0)->getComponent<engine::Text>();
    EXPECT_LE(caption->preferredWidth(), roomIn(play.gameObject()));
    EXPECT_EQ(captionOf(*entry(3)->PlayButton), "PLAY");
    EXPECT_EQ(look(1), kCompleted);
}

// The lock cover hides the whole tile: nothing of the title under it shows through "LOCKED".
TEST_F(LevelListTest, ALockedTilesCoverIsOpaque) {
    comeBackFromALevel();
    openHome();
    const auto* cover = entry(2)->LevelLocked->getComponent<engine::Image>();
    ASSERT_TRUE(cover);
    EXPECT_FLOAT_EQ(cover->color.a, 1);
}

TEST_F(LevelListTest, TheLockedPopupHidesTwoSecondsAfterItShowsAndASecondTapDoesNotRestartIt) {
    comeBackFromALevel();
    openHome();
    menu()->LoadLevel(4);
    step();
    EXPECT_TRUE(shown("LockedPopup"));
    // The fallback of -1 comes back, so tapping a locked level stored no selection.
    EXPECT_EQ(pref(keys::SelectedLevel), -1);
    stepSeconds(1);
    menu()->LoadLevel(5);
    // 1.9 seconds after the first tap the popup is still up, and at 2.1 it is gone. Had the second
    // tap restarted the wait, it would stay until about 3 seconds.
    stepSeconds(0.9f);
    EXPECT_TRUE(shown("LockedPopup"));
    stepSeconds(0.2f);
    EXPECT_FALSE(shown("LockedPopup"));
    menu()->LoadLevel(4);
    step();
    EXPECT_TRUE(shown("LockedPopup")) << "shown again after it hid";
}

// Level 2 is offered but not reached yet; level 5 is beyond the three the game offers, so its tap
// is also reported.
TEST_F(LevelListTest, TappingALockedEntryShowsThePopup) {
    comeBackFromALevel();
    openHome();
    for (const int level : {2, 5}) {
        // Drops the lines of the previous round, so the log check sees only this tap.
        engine::Log::clear();
        entry(level)->LevelLocked->getComponent<engine::Button>()->click();
        step();
        EXPECT_TRUE(shown("LockedPopup")) << level;
        EXPECT_EQ(activeScene(), "Home");
        // Checks both directions: level 5 must be reported and level 2 must not.
        EXPECT_EQ(engine::Log::contains("LOCKED_MAP " + std::to_string(level)), level == 5);
        // Outlasts the popup's two seconds, so the next round's popup comes from its own tap.
        stepSeconds(2.5f);
    }
}

}  // namespace
}  // namespace hogtest
