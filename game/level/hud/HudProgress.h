#pragma once
// The HUD's counters: the level's progress (the count of finds against the level's total, its
// text and its easing bar), the play-time counters in the store, and the automatic rating prompts
// that the progress opens. A part of the level's UIManager, which keeps the counts under the
// names its scene and the tests know; a landed find tells it here.
namespace game {

class UIManager;

class HudProgress {
public:
    static constexpr float kProgressRate = 3.5f;    // progress bar easing per second
    static constexpr int kFirstLevelRatingAt = 15;  // counted objects on level 1
    static constexpr int kRatingBeforeEnd = 5;      // objects before the total
    static constexpr float kTimeCounterCommitSeconds = 1;

    explicit HudProgress(UIManager& hud) : hud_(hud) {}

    // The live level HUD's counters, or nullptr outside a level.
    static HudProgress* current();

    // Reads the level's time so far and starts counting this visit.
    void start();
    // The counters' frame: time, rating prompts and the bar's easing.
    void update();
    // Ends the time counting for this visit.
    void stop();

    // Counts one more object; the count that reaches the total completes the level.
    void IncreaseProgressBar();
    // Game time since the level scene started, seconds.
    float secondsInLevel() const;
    void updateProgressText();

private:
    void openRatingPrompts();
    void openRatingPanel();
    void updateTimeCounters();
    void commitTimeCounters();
    void easeProgressBar();

    UIManager& hud_;
    float timeCountersCommittedAt_ = 0;  // real time, seconds
    int pauseListener_ = 0;
};

}  // namespace game
