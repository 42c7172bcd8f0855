// Opening levels from scene 0: the built-in level 1 under the cloud cover, downloads with their
// overlays online and the connect message offline, replays, and the return from a level.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"
#include "game/home/LevelManager.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

using engine::Prefs;
namespace keys = game::keys;

// Tests set the preferences that a scene reads on opening before openList(), and act on the menu
// after it.
class LevelOpeningTest : public HomeSceneTest {
protected:
    // The return from a level has to be set up before scene 0 opens: the menu is then there at
    // once, and no test waits for the loading bar.
    void openList() {
        comeBackFromALevel();
        openHome();
    }
    FirebaseMgr::FirebaseManager* cloud() const {
        return rt->findObjectOfType<FirebaseMgr::FirebaseManager>();
    }
    // A missing overlay and an inactive one both give "<hidden>", so a failed comparison prints a
    // readable word instead of following a null pointer.
    std::string overlayLabel(int level) const {
        const engine::GameObject* overlay = entry(level)->downloadOverlay.get();
        if (!overlay || !overlay->activeSelf()) return "<hidden>";
        return overlay->child(0)->getComponent<engine::Text>()->text;
    }
};

TEST_F(LevelOpeningTest, LevelOneOpensUnderTheCloudCoverAfterZeroPointSixSeconds) {
    openList();
    entry(1)->PlayButton->click();
    step();
    EXPECT_TRUE(shown("CloudTransition"));
    EXPECT_EQ(pref(keys::CURRENT_MAP_ID), 1);
    EXPECT_EQ(pref(keys::CurrentLevel), 1);
    // One frame plus 0.5 s is still short of the 0.6 s delay; the 0.15 s that follows brings the
    // total past 0.65 s, so the scene must have changed by then.
    stepSeconds(0.5f);
    EXPECT_EQ(activeScene(), "Home");
    stepSeconds(0.15f);
    EXPECT_EQ(activeScene(), "Level 1");
}

TEST_F(LevelOpeningTest, ALockedLevelShowsThePopupAndKeepsTheSelectedLevel) {
    openList();
    // A value other than 4, so that a refused load that still wrote its own level number would
    // show.
    Prefs::setInt(keys::SelectedLevel, 2);
    menu()->LoadLevel(4);
    step();
    EXPECT_TRUE(shown("LockedPopup"));
    EXPECT_EQ(pref(keys::SelectedLevel), 2);
    EXPECT_TRUE(engine::Log::contains("LOCKED_MAP 4"));
}

TEST_F(LevelOpeningTest,
       ALevelNotLoadedShowsItsOverlayDownloadingOnlineAndTheConnectMessageOffline) {
    Prefs::setInt(keys::activeLevels, 3);
    openList();
    menu()->LoadLevel(3);
    EXPECT_EQ(overlayLabel(3), game::download::kOffline);
    EXPECT_EQ(entry(3)->downloadOverlay->child(0)->getComponent<engine::Text>()->lines().size(),
              2u);
    // The online half uses level 2 because tile 3 already carries the offline message.
    goOnline();
    menu()->LoadLevel(2);
    EXPECT_EQ(overlayLabel(2), "Downloading...");
    EXPECT_EQ(activeScene(), "Home");
}

float widthOf(const engine::GameObject& object) {
    return object.getComponent<engine::RectTransform>()->size().x;
}

// Offline, a level whose archive is not here says so on its tile before any tap, and the tap's
// message fits the tile too; the built-in level 1 needs no network, and the note goes once the
// network is back.
TEST_F(LevelOpeningTest, OfflineALevelNotDownloadedSaysSoOnItsTileInTextThatFits) {
    // With two active levels the first three tiles cover the three cases: 1 is built in, 2 is
    // unlocked but not downloaded, and 3 is locked. The note belongs on the second alone.
    Prefs::setInt(keys::activeLevels, 2);
    openList();
    const game::LevelSelector& two = *entry(2);
    ASSERT_TRUE(two.offlineNote);
    EXPECT_TRUE(two.offlineNote->activeInHierarchy());
    EXPECT_FALSE(entry(1)->offlineNote->activeInHierarchy()) << "level 1 is built in";
    EXPECT_FALSE(entry(3)->offlineNote->activeInHierarchy()) << "locked";
    const auto* note = two.offlineNote->child(0)->getComponent<engine::Text>();
    // The two widths form a chain: the text fits the note and the note fits the tile, so the text
    // fits the tile.
    EXPECT_LE(note->preferredWidth(), widthOf(*two.offlineNote));
    EXPECT_LE(widthOf(*two.offlineNote), widthOf(two.gameObject()));

    menu()->LoadLevel(2);
    const auto* message = two.downloadOverlay->child(0)->getComponent<engine::Text>();
    EXPECT_EQ(message->text, game::download::kOffline);
    EXPECT_LE(message->preferredWidth(), widthOf(*two.downloadOverlay->child(0)));

    goOnline();
    // The tile is given one frame to react to the network before the note is read.
    step();
    EXPECT_FALSE(two.offlineNote->activeInHierarchy());
}

TEST_F(LevelOpeningTest, ALevelOneVariantIsOpenedAsADownloadedLevel) {
    openList();
    // The table is indexed from zero, so entry 0 is level 1. A variant of 2 takes it off the
    // built-in path, and offline that leaves the connect message.
    cloud()->levelVariant[0] = 2;
    menu()->LoadLevel(1);
    // A full second is longer than the 0.6 s of the cloud cover, so still being in Home means that
    // no opening was under way.
    stepSeconds(1);
    EXPECT_EQ(activeScene(), "Home");
    EXPECT_EQ(overlayLabel(1), game::download::kOffline);
}

TEST_F(LevelOpeningTest, ALevelBeyondTheVariantTableIsRefusedAfterItsKeysAreWritten) {
    openList();
    // Two entries serve levels 1 and 2; level 3 needs index 2, the first one past the end.
    cloud()->levelVariant.resize(2);
    menu()->LoadLevel(3);
    EXPECT_TRUE(engine::Log::contains(
        "Index out of bounds error: buildIndex is not within the range of levelVariant array."));
    // The map key is written before the range check, so it holds 3 although the level never opens.
    EXPECT_EQ(pref(keys::CURRENT_MAP_ID), 3);
    stepSeconds(1);
    EXPECT_EQ(activeScene(), "Home");
}

TEST_F(LevelOpeningTest, ReplayingLevelOneResetsItsCountAndRatingPromptsAndOpensIt) {
    // A count of 60 makes the tile offer its Replay button, and the two prompt keys give the
    // replay something to remove.
    Prefs::setInt(keys::levelFoundCount(1), 60);
    Prefs::setInt(keys::FirstRatePopup, 1);
    Prefs::setInt(keys::ratePopup(1), 1);
    openList();
    ASSERT_TRUE(entry(1)->ReplayButton->gameObject().activeSelf());
    entry(1)->ReplayButton->click();
    // No frame runs between the click and these checks: the reset is done within the click, before
    // the 0.6 s delay ends.
    EXPECT_EQ(pref(keys::levelFoundCount(1)), 0);
    EXPECT_FALSE(Prefs::hasKey(keys::FirstRatePopup));
    EXPECT_FALSE(Prefs::hasKey(keys::ratePopup(1)));
    stepSeconds(0.7f);
    EXPECT_EQ(activeScene(), "Level 1");
}

// Refused, the replay resets nothing: no ToReplay is left for whichever level opens next.
TEST_F(LevelOpeningTest, AReplayOfALockedLevelShowsThePopupAndKeepsTheLevelsProgress) {
    Prefs::setInt(keys::levelFoundCount(5), 60);
    openList();
    menu()->ReplayLevel(5);
    step();
    EXPECT_TRUE(shown("LockedPopup"));
    EXPECT_FALSE(Prefs::hasKey(keys::ToReplay));
    EXPECT_EQ(pref(keys::levelFoundCount(5)), 60);
}

TEST_F(LevelOpeningTest, BackFromALevelTheHomeMenuShowsInTheFirstFrame) {
    openList();
    EXPECT_TRUE(shown("MainMenuUI"));
    EXPECT_FALSE(shown("LoadingUI"));
    EXPECT_FALSE(Prefs::hasKey(keys::RemoveLoading));
    EXPECT_FALSE(Prefs::hasKey(keys::CURRENT_MAP_ID));
}

TEST_F(LevelOpeningTest, AFailedDownloadTappedAgainIsAskedForAgain) {
    Prefs::setInt(keys::activeLevels, 2);
    goOnline();
    openList();
    // As a failed request leaves the overlay.
    engine::GameObject* overlay = entry(2)->downloadOverlay.get();
    // The failed state is set by hand, so the test needs no request that really fails.
    overlay->setActive(true);
    overlay->child(0)->getComponent<engine::Text>()->text = game::download::kFailed;
    step();
    // The tap goes to the overlay's own button, not to PlayButton.
    overlay->getComponent<engine::Button>()->click();
    EXPECT_EQ(overlayLabel(2), "Downloading...");
}

TEST_F(LevelOpeningTest, TheMusicFollowsTheMusicSettingEveryFrame) {
    openList();
    auto* music = rt->findObjectOfType<engine::AudioSource>();
    ASSERT_TRUE(music);
    EXPECT_FLOAT_EQ(music->volume, 1);
    // Only the preference changes and nothing notifies the source; the next frame has to pick it
    // up.
    Prefs::setInt(keys::Music, 0);
    step();
    EXPECT_FLOAT_EQ(music->volume, 0);
}

}  // namespace
}  // namespace hogtest
