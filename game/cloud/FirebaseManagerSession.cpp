// FirebaseManager: the session and day rings, their averages and the push messages.
#include <charconv>
#include <cmath>

#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/services/device.h"
#include "game/cloud/FirebaseManager.h"
#include "game/core/Keys.h"

namespace FirebaseMgr {

using engine::Prefs;
namespace keys = game::keys;

namespace {

constexpr double kNewDayAfter = 86400;     // seconds; a new day needs strictly more
constexpr double kSkipSlotAfter = 172800;  // seconds; more than two days skips a slot

// Whole seconds since 1970, as the timestamp key holds them.
int64_t utcWholeSeconds() {
    return static_cast<int64_t>(std::floor(engine::device().utcSeconds()));
}

// A stored text that is not a whole number reads 0.
int64_t storedTimestamp() {
    const std::string text = Prefs::getString(keys::CurrentTimestamp, "");
    int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "12x" reads 0. Startup() then sees an elapsed time of
    // decades, moves on two day slots and writes a fresh timestamp.
    return ec == std::errc{} && end == text.data() + text.size() ? value : 0;
}

int ringIndex(std::string_view key) {
    const int stored = Prefs::getInt(key, 0);
    // The remainder keeps the sign of the stored value, so 3 is added before the second one: -1
    // gives 2, and 5 gives 2.
    return ((stored % 3) + 3) % 3;  // a damaged value still names a slot
}

// Averages only the slots that hold something: 120, 0 and 60 give 90, not 60. With three empty
// slots the divisor is held at 1 and the result is 0.
float ringAverage(std::string (*slotKey)(int)) {
    float sum = 0;
    int counted = 0;
    for (int i = 0; i < 3; ++i) {
        const float value = Prefs::getFloat(slotKey(i), 0);
        sum += value;
        if (value != 0) ++counted;
    }
    return sum / static_cast<float>(std::max(counted, 1));
}

std::string secondsText(float seconds) {
    // Room enough for any float in the shortest form that reads back as the same value.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, seconds).ptr;
    return std::string(text, end);
}

}  // namespace

// Advances the day and session slots for this run. It has to come before awake(), which reads the
// current day's slot through DayCount, and before the first UpdateSessionUserProperties().
void FirebaseManager::Startup() {
    Prefs::deleteKey(keys::SessionRatingShown);
    const int64_t now = utcWholeSeconds();
    if (!Prefs::hasKey(keys::CurrentTimestamp)) {
        Prefs::setString(keys::CurrentTimestamp, std::to_string(now));
    } else if (const double elapsed =
                   static_cast<double>(now) - static_cast<double>(storedTimestamp());
               elapsed > kNewDayAfter) {
        Prefs::save();
        // 90000 s moves on one slot and 200000 s two. From slot 2, two steps lead to (2 + 2) % 3 =
        // 1.
        const int step = elapsed > kSkipSlotAfter ? 2 : 1;
        Prefs::setInt(keys::DayCount, (ringIndex(keys::DayCount) + step) % 3);
        Prefs::setString(keys::CurrentTimestamp, std::to_string(now));
    }
    Prefs::setInt(keys::SessionCount, (ringIndex(keys::SessionCount) + 1) % 3);
    Prefs::save();
}

// Can run many times in a run. Both slots are overwritten with totals, not added to, so repeated
// calls do not count time twice: with 300 s at creation, calls at 60 s and 90 s store 360 and then
// 390 for the day.
void FirebaseManager::UpdateSessionUserProperties() {
    const auto played = static_cast<float>(engine::device().realtimeSinceStartup());
    Prefs::setFloat(keys::sessionLength(ringIndex(keys::SessionCount)), played);
    Prefs::save();
    // Read after the slot is written, so the average includes the running session.
    engine::backend().setUserProperty("AVG_SESSION_LENGTH", secondsText(GetAverageSessionLength()));
    Prefs::setFloat(keys::dayLength(ringIndex(keys::DayCount)), initialDayTime + played);
    Prefs::save();
    engine::backend().setUserProperty("AVG_DAILY_PLAY", secondsText(GetAveragePlayTime()));
}

float FirebaseManager::GetAverageSessionLength() {
    return ringAverage(keys::sessionLength);
}

float FirebaseManager::GetAveragePlayTime() {
    return ringAverage(keys::dayLength);
}

void FirebaseManager::OnFirebaseInitialised() {
    // Needs both switches at 1. PNs counts as off when it was never stored and IsNotifAllowed as
    // on, so a fresh install does not listen.
    if (Prefs::getInt(keys::PNs, 0) != 1 || Prefs::getInt(keys::IsNotifAllowed, 1) != 1) return;
    engine::Ref<FirebaseManager> self(this);
    engine::backend().messaging().start(
        [self](std::string token) {
            if (self) self->OnTokenReceived(token);
        },
        [self](engine::PushMessaging::Message message) {
            if (self) self->OnMessageReceived(message);
        });
}

void FirebaseManager::FollowNotificationsSetting() {
    if (Prefs::getInt(keys::PNs, 0) != 1)
        engine::backend().messaging().stop();
    else if (IsEventLoggingAvailable)
        OnFirebaseInitialised();
}

// The token is a credential: its arrival is logged, never its text.
void FirebaseManager::OnTokenReceived(const std::string&) {
    engine::Log::info("Received a push registration token");
}

void FirebaseManager::OnMessageReceived(const engine::PushMessaging::Message& message) {
    engine::Log::info("Received a new message from: " + message.from);
}

}  // namespace FirebaseMgr
