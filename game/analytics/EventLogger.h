#pragma once
// Turns the game's happenings into analytics events and keeps the player's analytics user
// properties current. It holds no counters: every event reads the running counters from the
// preferences store as they stand at that moment. Other components find it by type and skip
// their event when there is none. Every event and user property goes into the analytics outbox
// at once, whatever the state of the backend: an event of a session that starts offline, or
// before the backend answers, is sent once the collector can be reached, so a once-only flag
// never stands for an event that was lost.
//
// One logger on the persistent start-up object serves every scene; a copy that arrives with a
// reloaded start-up scene destroys its own object, so the quit bookkeeping happens once.
#include <string>

#include "engine/scene/component.h"
#include "engine/services/analytics_event.h"

namespace game {

class EventLogger : public engine::Component {
public:
    void reflect(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void onDestroy() override;

    void OnBoardingStepEvent(int Step);
    void OnBoardingCompletedEvent();
    void AutoHintEvent(int Type, const std::string& objectID);
    void ObjectFoundEvent(int ObjectFoundCount, int BoosterID, const std::string& objectID);
    void BoosterUsedEvent(bool AdWatched, int BoosterObjectCount, int BoosterID,
                          const std::string& objectIDs);
    void AdWatchedEvent(const std::string& Revenue, const std::string& adType,
                        const std::string& placementName, const std::string& adNetwork,
                        const std::string& adSource);
    void MapStartedEvent();
    void LockedMapEvent(int index);
    void LockedModeEvent(int index);
    void MapCompletedEvent();
    void WinRewardCollectedEvent(const std::string& Reward);
    void SettingOpenEvent(const std::string& Source);
    void LoadingTimeEvent(float loadingTime);
    void AppInstallReferrer(const std::string& referrer, const std::string& click_timestamp,
                            const std::string& install_timestamp,
                            const std::string& click_server_timestamp,
                            const std::string& install_server_timestamp,
                            const std::string& install_version);
    void RateUsEvent(int stars, const std::string& feedback);
    void FeedbackEvent(const std::string& feedback);

    void UpdateUserProperties();
    // Deletes the running counters; ADS_REVENUE and the milestone flags stay.
    void ResetData();

    // "<level>" or "<level>.<variant>" for the current level.
    static std::string mapIdText();

private:
    // Logs the event, then updates the user properties.
    void send(const std::string& name, engine::AnalyticsParams params);
    static void appendMapBlock(engine::AnalyticsParams& params);
    void sendObjectMilestones();

    bool silentCopy_ = false;
};

}  // namespace game
