/*
 * Runs the rating and feedback prompts from slide-up to removal. onEnable resets the form and
 * starts slide_, which update steps each frame until the panel is back down and can be removed.
 * StarsGiven keeps the tapped number in starsReceived, and the submit handlers later report it
 * along with the typed words. Those handlers finish by starting the downward slide, while
 * ClosePanel during play takes a timed exit instead. Camera dragging is off from onEnable to
 * onDisable.
 */
#include "game/home/RateUsPanel.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/render/animator.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/services/link_opener.h"
#include "engine/services/settings.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8_text.h"
#include "game/analytics/EventLogger.h"
#include "game/core/Keys.h"
#include "game/core/Shown.h"
#include "game/core/Toast.h"
#include "game/home/IARManager.h"
#include "game/home/Settings.h"
#include "game/level/ZoomAndPan.h"

namespace game {
namespace {

constexpr int kHomeScene = 0;
// The game ships as the store's Android build (its archives are the Android ones), so the store
// page is the market link of its package.
constexpr const char* kStorePagePrefix = "market://details?id=";
constexpr const char* kThanksText = "Thank you! We read every message.";
constexpr const char* kLitStar = "\u2605";
constexpr const char* kUnlitStar = "\u2606";
constexpr engine::Color kLitStarColour{0.95f, 0.69f, 0.12f, 1};  // the panel's star gold
constexpr engine::Color kUnlitStarColour{0.6f, 0.56f, 0.53f, 1};

// With no active scene this is false, so the panel is then handled as one shown during play.
bool inHomeScene() {
    const engine::Scene* scene = engine::Runtime::current().scenes().activeScene();
    return scene && scene->buildIndex == kHomeScene;
}

// Does nothing where no ZoomAndPan exists.
void allowCameraDrag(bool allowed) {
    if (ZoomAndPan::instance) ZoomAndPan::instance->CanMovable(allowed);
}

bool settingsPanelOpen() {
    const auto* settings = engine::findObjectOfType<Settings>();
    return settings && settings->isOpen();
}

// Empty text counts as blank too, because all_of is true for an empty range. The cast matters:
// bytes of non-ASCII letters can be negative as plain char, and isspace is undefined for those.
bool blankFeedback(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void markRated() {
    engine::Prefs::setInt(keys::RatingGiven, 1);
    engine::Prefs::save();
}

}  // namespace

void RateUsPanel::reflect(engine::Fields& f) {
    f.field("panelRectTransform", panelRectTransform)
        .field("openThresholdY", openThresholdY)
        .field("disableThresholdY", disableThresholdY)
        .field("closeSpeed", closeSpeed)
        .field("initialPanel", initialPanel)
        .field("invite", invite)
        .field("onestar", onestar)
        .field("twostar", twostar)
        .field("threestar", threestar)
        .field("fourstar", fourstar)
        .field("fivestar", fivestar)
        .field("btn", btn)
        .field("feedbackbtn", feedbackbtn)
        .field("feedback", feedback)
        .field("feedbackReceived", feedbackReceived)
        .field("starsReceived", starsReceived)
        .method("StarsGiven", &RateUsPanel::StarsGiven)
        .method("FiveStarClosePanel", &RateUsPanel::FiveStarClosePanel)
        .method("SubmitFeedback", &RateUsPanel::SubmitFeedback)
        .method("SubmitFeedbackOnly", &RateUsPanel::SubmitFeedbackOnly)
        .method("RedirectToPlaystore", &RateUsPanel::RedirectToPlaystore)
        .method("OpenAppStore", &RateUsPanel::OpenAppStore)
        .method("ClosePanel", &RateUsPanel::ClosePanel)
        .method("AskForReview", &RateUsPanel::AskForReview);
}

// Runs on every enable, not once in start, because the home scene keeps the panel and shows it
// again with whatever the last visit left in it.
void RateUsPanel::onEnable() {
    setShown(initialPanel, true);
    setShown(invite, true);
    for (auto* hidden : {&onestar, &twostar, &threestar, &fourstar, &fivestar, &btn, &feedbackbtn})
        setShown(*hidden, false);
    if (feedback) feedback->setText("");
    // All five lit is only the starting look; starsReceived is not changed here.
    lightStars(5);
    // This only sets the closed height and the direction; the movement itself happens in update.
    slide_.open(panelRectTransform.get(), disableThresholdY);
    allowCameraDrag(false);
}

void RateUsPanel::onDisable() {
    slide_.stop();
    allowCameraDrag(true);
}

void RateUsPanel::update() {
    // step is true only on the frame a closing panel arrives. Reaching the open height returns
    // false, so the slide up never leads to the removal below.
    if (!slide_.step(panelRectTransform.get(), openThresholdY, disableThresholdY, closeSpeed,
                     engine::Time::deltaTime()))
        return;
    if (inHomeScene())
        gameObject().setActive(false);
    else
        engine::destroy(&gameObject());
}

// Returns the address of the field, so null means a number outside 1 to 5, not a row that is
// unassigned.
engine::Ref<engine::GameObject>* RateUsPanel::starRow(int stars) {
    switch (stars) {
        case 1:
            return &onestar;
        case 2:
            return &twostar;
        case 3:
            return &threestar;
        case 4:
            return &fourstar;
        case 5:
            return &fivestar;
        default:
            return nullptr;
    }
}

void RateUsPanel::StarsGiven(int stars) {
    // Checked before anything changes: a 0 or a 6 is logged and leaves the earlier choice and the
    // visible row as they were.
    if (!starRow(stars))
        return engine::Log::error("StarsGiven: " + std::to_string(stars) + " is not 1 to 5 stars");
    starsReceived = stars;
    setShown(invite, false);
    // For 3 stars this shows threestar and hides the other four rows; feedbackbtn then shows, btn
    // stays hidden and Star1 to Star3 are lit. starRow is not null here, as row stays within 1 to
    // 5.
    for (int row = 1; row <= 5; ++row) setShown(*starRow(row), row == stars);
    setShown(btn, stars == 5);
    setShown(feedbackbtn, stars < 5);
    lightStars(stars);
}

// The big stars show the choice: those up to it lit, the rest outlined in grey. Only the star
// buttons (Star1 to Star5) are touched: the feedback panel's first page holds its form instead.
void RateUsPanel::lightStars(int stars) {
    if (!initialPanel) return;
    for (int n = 1; n <= 5; ++n) {
        engine::GameObject* star = initialPanel->findChild("Star" + std::to_string(n));
        // The glyph is expected on the button's first child. A star that is absent or has no child
        // is passed over and the others are still updated.
        if (!star || star->childCount() == 0) continue;
        auto* glyph = star->child(0)->getComponent<engine::Text>();
        if (!glyph) continue;
        const bool lit = n <= stars;
        glyph->text = lit ? kLitStar : kUnlitStar;
        glyph->color = lit ? kLitStarColour : kUnlitStarColour;
    }
}

// The five-star ending has no text field, so the event carries the word "NULL" as its feedback.
// Opening the store is a separate action, OpenAppStore.
void RateUsPanel::FiveStarClosePanel() {
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->RateUsEvent(starsReceived, "NULL");
    markRated();
    Toast::say(kThanksText);
    slide_.close();
}

// The limit counts characters: of 150 typed, the first 100 are kept. Without an input field the
// result is empty.
void RateUsPanel::takeFeedback() {
    const std::string typed = feedback ? feedback->text() : std::string();
    feedbackReceived = engine::utf8::prefix(typed, kFeedbackCharacters);
}

// Empty feedback is accepted here, since the stars alone are worth sending. takeFeedback has to
// come before the log line and the event, which both read feedbackReceived.
void RateUsPanel::SubmitFeedback() {
    markRated();
    takeFeedback();
    engine::Log::info("Rating sent: " + std::to_string(starsReceived) + " stars, feedback \"" +
                      feedbackReceived + "\"");
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->RateUsEvent(starsReceived, feedbackReceived);
    Toast::say(kThanksText);
    slide_.close();
}

// Feedback alone is no rating: without words there is nothing to send, and the panel stays.
void RateUsPanel::SubmitFeedbackOnly() {
    takeFeedback();
    // The check reads the shortened copy, so only the first 100 characters decide whether there is
    // something to send. A refused attempt shows no thanks and logs no event.
    if (blankFeedback(feedbackReceived)) {
        Toast::say("Type your feedback first.");
        return;
    }
    Toast::say(kThanksText);
    engine::Log::info("Feedback sent: \"" + feedbackReceived + "\"");
    if (EventLogger* logger = engine::findObjectOfType<EventLogger>())
        logger->FeedbackEvent(feedbackReceived);
    slide_.close();
}

void RateUsPanel::RedirectToPlaystore() {
    OpenAppStore();
}

void RateUsPanel::OpenAppStore() {
    // The engine:: prefix is needed, as plain Settings in this namespace is the settings panel.
    // Without a configured package no link is opened.
    const std::string package = engine::Settings::get("storePackageId");
    if (package.empty()) return;
    engine::linkOpener().open(kStorePagePrefix + package);
}

// Leaves the panel open and does not mark the player as having rated.
void RateUsPanel::AskForReview() {
    if (IARManager* reviews = IARManager::instance.require("RateUsPanel")) reviews->AskForReview();
}

// From the settings or the home scene the panel slides away; a prompt during play plays its
// closing animation, when it has one, and goes after a second.
void RateUsPanel::ClosePanel() {
    // Only starts the slide; update removes the panel once it is down.
    if (inHomeScene() || settingsPanelOpen()) {
        slide_.close();
        return;
    }
    closeInLevel();
}

void RateUsPanel::closeInLevel() {
    if (auto* animator = gameObject().getComponent<engine::Animator>()) animator->setEnabled(true);
    // A panel still on its way up would otherwise keep having its height moved by update during
    // the closing animation.
    slide_.stop();
    engine::destroy(&gameObject(), kLevelCloseSeconds);
}

}  // namespace game
