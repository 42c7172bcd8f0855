#pragma once
// Drives the rating panel and the feedback panel (the built-in templates "RateUsPanel" and
// "FeedbackPanel"): each time it is enabled it resets and slides up; it keeps the chosen stars,
// marks the player as having rated (RatingGiven, which ends the automatic prompts) and slides
// away. Closed in a level it is destroyed, in the home scene only deactivated.
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "game/home/PanelSlide.h"

namespace game {

class RateUsPanel : public engine::Component {
public:
    static constexpr size_t kFeedbackCharacters = 100;
    static constexpr float kLevelCloseSeconds = 1;

    engine::Ref<engine::RectTransform> panelRectTransform;
    float openThresholdY = 600;
    float disableThresholdY = -1080;
    float closeSpeed = 2;  // reference pixels per second
    engine::Ref<engine::GameObject> initialPanel;
    engine::Ref<engine::GameObject> invite;  // what the panel says until a star is chosen
    engine::Ref<engine::GameObject> onestar, twostar, threestar, fourstar, fivestar;
    engine::Ref<engine::GameObject> btn;          // the five-star ending
    engine::Ref<engine::GameObject> feedbackbtn;  // the feedback ending of fewer stars
    engine::Ref<engine::InputField> feedback;
    std::string feedbackReceived;  // as sent, at most kFeedbackCharacters characters
    int starsReceived = 5;

    // Keeps the stars and shows the row of that many stars with its ending: the store button
    // for five, the feedback field for fewer.
    void StarsGiven(int stars);
    void FiveStarClosePanel();
    void SubmitFeedback();
    void SubmitFeedbackOnly();
    void RedirectToPlaystore();
    void OpenAppStore();
    void ClosePanel();
    // The store's review flow through IARManager, for the five-star control.
    void AskForReview();

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void reflect(engine::Fields& f) override;

private:
    void takeFeedback();
    void lightStars(int stars);
    void closeInLevel();
    engine::Ref<engine::GameObject>* starRow(int stars);

    PanelSlide slide_;
};

}  // namespace game
