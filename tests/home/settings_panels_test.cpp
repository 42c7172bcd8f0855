// The settings panel and the rating panel in the built level 1, used through the script as a
// player would: the switches and what they silence, the drag rule, one rating panel at a time,
// and the automatic rating prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/review_flow.h"
#include "engine/services/settable_device.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/core/Keys.h"
#include "game/core/Toast.h"
#include "game/home/RateUsPanel.h"
#include "game/home/Settings.h"
#include "game/level/GameManager.h"
#include "game/level/UIManager.h"
#include "game/level/ZoomAndPan.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {
namespace {

namespace keys = game::keys;
using engine::Prefs;
using nlohmann::json;

constexpr float kLevelOpenY = game::Settings::kLevelOpenY;

// Every test starts in an open level 1 with the tutorial done and the settings panel closed, and
// drives the UI mostly through script text.
class SettingsPanelsTest : public BuiltLevelHarness {
protected:
    void SetUp() override {
        BuiltLevelHarness::SetUp();
        // setDevice takes ownership; the raw pointer kept here is for reading the recorded
        // vibrations and is valid only while that device stays installed.
        auto recording = std::make_unique<engine::SettableDevice>();
        device = recording.get();
        engine::setDevice(std::move(recording));
        // These keys must be set before openLevel(), as the level takes its number and its
        // tutorial state from them.
        Prefs::setInt(keys::CURRENT_MAP_ID, 1);
        Prefs::setInt(keys::StandardModeOnBoarding, 1);  // past the tutorial
        openLevel();
        settings = rt->findObjectOfType<game::Settings>(true);
        ASSERT_NE(settings, nullptr);
        ASSERT_FALSE(settings->isOpen());
    }
    // The script command writes the hidden objects still to be found to a file, which is read back
    // as an array. Tests keep the first result as a snapshot, so objects[i] goes on meaning the
    // same object after others have been found.
    json listObjects() {
        const auto file = tempDir() / "objects.json";
        run("list-objects " + file.string() + "\n");
        std::ifstream in(file);
        return json::parse(in);
    }
    // Builds script text without running it, so that taps can be joined into one script. The 0.2 s
    // only spaces the taps; a caller that needs the finds counted adds a longer wait for the
    // flights to land.
    std::string tap(const json& object) {
        return "tap-object " + object["group"].get<std::string>() + " " +
               std::to_string(object["index"].get<int>()) + "\nwait 0.2\n";
    }
    // The value falls as the sheet moves down the screen.
    float sheetY() const { return settings->panelRectTransform->anchoredPosition.y; }
    size_t ratingPanels() const { return rt->findObjectsOfType<game::RateUsPanel>().size(); }
    bool cameraMoves() const { return game::ZoomAndPan::instance->canMove; }

    engine::SettableDevice* device = nullptr;
    game::Settings* settings = nullptr;
};

TEST_F(SettingsPanelsTest, TheSwitchesAreStoredAtOnceAndSilenceMusicEffectsAndVibration) {
    const json objects = listObjects();
    // The first tap comes before any switch is touched, so it shows the behaviour with no setting
    // stored.
    run(tap(objects[0]) + "wait 1\n");
    EXPECT_EQ(device->vibrations, std::vector<int>{100}) << "a first run vibrates";
    auto* manager = game::GameManager::instance.get();
    EXPECT_FLOAT_EQ(manager->musicSource->volume, game::GameManager::kMusicVolume);

    run("press-button settingsBtn\nwait 1\n");
    EXPECT_FLOAT_EQ(sheetY(), kLevelOpenY);
    EXPECT_FALSE(cameraMoves()) << "the open panel holds the camera";
    for (auto* toggle :
         {&settings->musicToggle, &settings->soundToggle, &settings->vibrationToggle})
        EXPECT_TRUE((*toggle)->isOn) << "on when never set";
    run("press-button MusicToggle\npress-button SoundToggle\npress-button VibrationToggle\n");
    // The default of -1 tells a stored 0 from a key that was never written. The panel is still
    // open here, so the values were stored by the switches and not by closing it.
    for (auto key : {keys::Music, keys::Sound, keys::Vibration})
        EXPECT_EQ(Prefs::getInt(key, -1), 0) << key;
    EXPECT_EQ(manager->musicSource->volume, 0);
    EXPECT_EQ(manager->soundSource->volume, 0);
    // Covers every source the scene search returns, in case one besides the manager's two still
    // plays.
    for (const auto* source : rt->findObjectsOfType<engine::AudioSource>())
        EXPECT_EQ(source->volume, 0) << source->gameObject().name();

    run("press-button SettingsClose\nwait 1\n");
    EXPECT_FALSE(settings->isOpen());
    EXPECT_TRUE(cameraMoves());
    run(tap(objects[1]) + "wait 3\n");
    EXPECT_EQ(device->vibrations.size(), 1u) << "no vibration once it is off";
    // Two counted finds prove that the second tap did hit its object, so the missing vibration is
    // due to the switch and not to a missed tap.
    EXPECT_EQ(game::UIManager::instance->countProgressBar, 2);
}

// Each switch draws the one word of its state: "OFF" alone once off, "ON" alone once on again.
TEST_F(SettingsPanelsTest, ASwitchDrawsOnlyTheWordOfItsState) {
    // Walks the switch's objects from the top down and collects the texts in child order. An
    // inactive object ends the walk for its whole branch, and a disabled Text is left out, so a
    // word that is merely hidden does not count as drawn.
    const auto drawnWords = [&] {
        std::vector<std::string> words;
        std::function<void(const engine::GameObject&)> visit = [&](const engine::GameObject& o) {
            if (!o.activeInHierarchy()) return;
            if (const auto* text = o.getComponent<engine::Text>(); text && text->enabled())
                words.push_back(text->text);
            for (size_t i = 0; i < o.childCount(); ++i) visit(*o.child(i));
        };
        visit(settings->musicToggle->gameObject());
        return words;
    };
    run("press-button settingsBtn\nwait 1\n");
    EXPECT_EQ(drawnWords(), std::vector<std::string>{"ON"});
    // The frame lets the switch redraw before its words are read.
    run("press-button MusicToggle\nframes 1\n");
    EXPECT_EQ(drawnWords(), std::vector<std::string>{"OFF"});
    run("press-button MusicToggle\nframes 1\n");
    EXPECT_EQ(drawnWords(), std::vector<std::string>{"ON"});
}

struct DragCase {
    const char* name;
    float downPixels;  // positive drags the sheet down
    bool closes;
};

// The sheet's top edge is 110 pixels below the top of the view when open.
TEST_F(SettingsPanelsTest, AShortDragSnapsBackALongOneClosesAndUpwardDoesNotMove) {
    // The close threshold lies between 150 and 300 pixels. From a press at 150 the pointer ends at
    // 300, 450 and 70.
    const DragCase cases[] = {
        {"short drag down", 150, false}, {"past the threshold", 300, true}, {"upward", -80, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        run("press-button settingsBtn\nwait 1\n");
        // With the open sheet's top edge at 110, a press at 150 lands 40 pixels inside the sheet.
        const float startY = 150;
        // The pointer moves in two halves with a frame after each, so the sheet sees a drag in
        // progress: for the short case 150, 225, 300.
        run("press 640 " + std::to_string(startY) + "\nframes 1\nmove 640 " +
            std::to_string(startY + c.downPixels / 2) + "\nframes 1\nmove 640 " +
            std::to_string(startY + c.downPixels) + "\nframes 1\n");
        // The sheet moves one unit for each pixel: 150 down gives kLevelOpenY - 150, while -80 is
        // clamped to 0 and leaves it at kLevelOpenY.
        EXPECT_FLOAT_EQ(sheetY(), kLevelOpenY - std::max(0.0f, c.downPixels))
            << "the sheet follows down, never up past where the drag began";
        run("release\nframes 1\n");
        // A sheet that snapped back is closed by its button, because each case has to end closed
        // for the next press of settingsBtn to open it again.
        if (!c.closes) {
            EXPECT_FLOAT_EQ(sheetY(), kLevelOpenY);
            run("press-button SettingsClose\n");
        }
        run("wait 1\n");
        EXPECT_FALSE(settings->isOpen());
        EXPECT_FLOAT_EQ(sheetY(), settings->disableThresholdY);
    }
}

TEST_F(SettingsPanelsTest, RatingTwiceLeavesOnePanelAndItsCloseFromTheSettingsSlides) {
    run("press-button settingsBtn\nwait 1\npress-button RateUsButton\nframes 1\n");
    // The second request is made directly, while the first panel is already up.
    settings->RateUs();
    step(1);
    EXPECT_EQ(ratingPanels(), 1u);
    // 0.6 s is enough for the slide used over the settings; a panel closed over the level itself
    // is given 1.1 s in the tests below.
    run("wait 1\npress-button RateClose\nwait 0.6\n");
    EXPECT_EQ(ratingPanels(), 0u) << "the slide ends before the second of a level close";
    EXPECT_TRUE(settings->isOpen());
    EXPECT_FALSE(Prefs::hasKey(keys::RatingGiven));
}

// The big stars show the choice; the rating goes with or without words and says thanks, while
// the feedback panel sends nothing until there are words to send.
TEST_F(SettingsPanelsTest, StarsShowTheChoiceSendingThanksAndEmptyFeedbackIsNotSent) {
    // Reads the glyph of each star from left to right into one string; with no panel open the
    // string is empty.
    const auto glyphs = [&] {
        std::string lit;
        const auto* panel = rt->findObjectOfType<game::RateUsPanel>();
        if (!panel || !panel->initialPanel) return lit;
        for (size_t i = 0; i < panel->initialPanel->childCount(); ++i)
            lit += panel->initialPanel->child(i)->child(0)->getComponent<engine::Text>()->text;
        return lit;
    };
    const auto toast = [] {
        return game::Toast::instance ? game::Toast::instance->shownText() : std::string();
    };
    run("press-button settingsBtn\nwait 1\npress-button RateUsButton\nwait 1\n");
    // All five stars are lit before a choice; choosing the fourth leaves four filled and one
    // hollow.
    EXPECT_EQ(glyphs(), "\u2605\u2605\u2605\u2605\u2605");
    run("press-button Star4\n");
    EXPECT_EQ(glyphs(), "\u2605\u2605\u2605\u2605\u2606");
    // Emptied so that the log checks below can match only what this test sends from here on.
    engine::Log::clear();
    run("press-button SendFeedback\nframes 2\n");
    EXPECT_TRUE(engine::Log::contains("Rating sent: 4 stars, feedback \"\""));
    EXPECT_EQ(toast(), "Thank you! We read every message.");
    run("wait 2.5\n");
    EXPECT_EQ(ratingPanels(), 0u);

    // The same panel type opens straight into the feedback form, where the rule on empty words is
    // the opposite one.
    run("press-button FeedbackButton\nwait 1\n");
    EXPECT_EQ(find("SendFeedback")->child(0)->getComponent<engine::Text>()->text, "Send")
        << "the stars' light leaves the feedback form's words alone";
    run("press-button SendFeedback\nframes 2\n");
    // The rating logged earlier begins with "Rating sent", so it cannot satisfy this search by
    // accident.
    EXPECT_FALSE(engine::Log::contains("Feedback sent"));
    EXPECT_EQ(toast(), "Type your feedback first.");
    EXPECT_EQ(ratingPanels(), 1u) << "the empty form stays";
    // The field is pressed first to give it the focus that the typed words need.
    run("press-button FeedbackField\ntype More levels please\npress-button SendFeedback\nframes "
        "2\n");
    EXPECT_TRUE(engine::Log::contains("Feedback sent: \"More levels please\""));
    EXPECT_EQ(toast(), "Thank you! We read every message.");
}

// Finds count from the level's start; the 15th find opens the prompt once in a play session.
// After a five-star rating no later session prompts again.
TEST_F(SettingsPanelsTest, TheFifteenthFindPromptsOncePerSessionAndNeverAfterARating) {
    const json objects = listObjects();
    std::string script;
    // Fourteen taps, one short of the prompt; the final wait lets the last flights land, and the
    // count is asserted before the absence of a panel is trusted to mean anything.
    for (int i = 0; i < 14; ++i) script += tap(objects[i]);
    run(script + "wait 3\n");
    ASSERT_EQ(game::UIManager::instance->countProgressBar, 14);
    EXPECT_EQ(ratingPanels(), 0u);
    run(tap(objects[14]) + "wait 3\n");
    ASSERT_EQ(ratingPanels(), 1u);
    EXPECT_TRUE(Prefs::hasKey(keys::SessionRatingShown));
    EXPECT_FALSE(cameraMoves());
    // The 1.1 s covers the full second that closing over the level takes.
    run("press-button RateClose\nwait 1.1\n");
    EXPECT_EQ(ratingPanels(), 0u);
    EXPECT_TRUE(cameraMoves());
    // The sixteenth find is past the limit as well, so only the memory of this session's prompt
    // keeps the panel away.
    run(tap(objects[15]) + "wait 3\n");
    EXPECT_EQ(ratingPanels(), 0u) << "one prompt a session";

    // A later session, level 1 replayed: the prompt comes back (at the next frame, as more than
    // 15 are found), and is answered with five stars.
    Prefs::deleteKey(keys::SessionRatingShown);
    // Both keys are removed here to stand for a new session on a replayed level; the finds
    // themselves stay, so no further tap is needed.
    Prefs::deleteKey(keys::FirstRatePopup);
    run("wait 3\n");
    ASSERT_EQ(ratingPanels(), 1u);
    run("press-button Star5\npress-button RateOnStore\nwait 1\n");
    EXPECT_EQ(Prefs::getInt(keys::RatingGiven, 0), 1);
    EXPECT_EQ(engine::reviewFlow().launches(), 1) << "the store's review flow ran";
    EXPECT_EQ(ratingPanels(), 0u);

    // The same two keys are cleared again, which leaves RatingGiven as the reason that the next
    // find brings no prompt.
    Prefs::deleteKey(keys::SessionRatingShown);
    Prefs::deleteKey(keys::FirstRatePopup);
    run(tap(objects[17]) + "wait 3\n");
    EXPECT_EQ(ratingPanels(), 0u) << "never after a rating";
}

// The prompt at the 15th find, before a star is chosen: under the stars it asks for them, in
// lines that fit the sheet, and offers "Not now"; a choice gives the space to its answer.
TEST_F(SettingsPanelsTest, TheFifteenthFindsPromptAsksForTheStarsBeforeAChoice) {
    const json objects = listObjects();
    std::string script;
    for (int i = 0; i < 15; ++i) script += tap(objects[i]);
    run(script + "wait 3\n");
    ASSERT_EQ(ratingPanels(), 1u);
    const auto* panel = rt->findObjectOfType<game::RateUsPanel>();
    ASSERT_TRUE(panel->invite);
    EXPECT_TRUE(panel->invite->activeInHierarchy());
    std::vector<const engine::Text*> words;
    // Only a Text on the child itself is collected, not one deeper inside it, and exactly two are
    // expected.
    for (size_t i = 0; i < panel->invite->childCount(); ++i)
        if (const auto* text = panel->invite->child(i)->getComponent<engine::Text>())
            words.push_back(text);
    ASSERT_EQ(words.size(), 2u);
    for (const auto* text : words) {
        EXPECT_FALSE(text->text.empty());
        // Each line's natural width is held against its own box, so a longer wording that no
        // longer fits fails here.
        EXPECT_LE(text->preferredWidth(),
                  text->gameObject().getComponent<engine::RectTransform>()->size().x)
            << text->text;
    }
    run("press-button Star4\n");
    EXPECT_FALSE(panel->invite->activeInHierarchy()) << "the feedback ending takes its place";
    run("press-button RateClose\nwait 1.1\n");
    // The panel was closed without a rating, so clearing these keys is enough to bring the prompt
    // back.
    Prefs::deleteKey(keys::SessionRatingShown);
    Prefs::deleteKey(keys::FirstRatePopup);
    run("wait 3\n");
    ASSERT_EQ(ratingPanels(), 1u);
    // Looked up afresh, because `panel` still points to the prompt that was closed above. The new
    // one starts with no star chosen and shows the invitation again.
    EXPECT_TRUE(rt->findObjectOfType<game::RateUsPanel>()->invite->activeInHierarchy());
    run("press-button RateLater\nwait 1.1\n");
    EXPECT_EQ(ratingPanels(), 0u) << "Not now closes it";
    // Putting the rating off must not count as having rated, or later sessions would never ask.
    EXPECT_FALSE(Prefs::hasKey(keys::RatingGiven));
}

}  // namespace
}  // namespace hogtest
