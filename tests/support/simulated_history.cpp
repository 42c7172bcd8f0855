/*
 * Plays out one simulated player after another and turns what they do into JSON batch bodies. Each
 * player walks through its days, sessions and finds; every event goes through log() into a pending
 * array, which flush() writes to the shared history. A player's choices come from one random
 * generator of its own, so adding, removing or moving a draw changes everything that player does
 * afterwards. Which objects are hard comes from a formula instead, so all players of a history
 * agree on it.
 */
#include "tests/support/simulated_history.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

namespace hogtest {
namespace {

using nlohmann::json;

constexpr std::int64_t kHistoryDayMs = 86'400'000;
constexpr int kObjectsPerLevel = 60;
constexpr size_t kBatchEvents = 500;
constexpr int kLevels = 10;

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // 0 to n - 1; the modulo keeps the sequence the same on every standard library.
    std::uint64_t below(std::uint64_t n) { return engine_() % n; }
    // Uses up one draw whatever the percentage; 0 is never true and 100 is true every time.
    bool chance(int percent) { return static_cast<int>(below(100)) < percent; }
    std::uint64_t next() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

std::string hex(std::uint64_t a, std::uint64_t b) {
    // Two numbers of 16 digits each, and the terminating zero.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return text;
}

// Objects that players of a level look for longest: fixed by the seed and the level.
bool isHard(std::uint64_t seed, int level, int object) {
    // No draw is used. With seed 1 and level 1 the sum is 48 + 7 * object, which 11 divides for
    // objects 1, 12, 23, 34, 45 and 56. Hard objects lie 11 apart, so a level of 60 has five or
    // six.
    return (seed * 31 + static_cast<std::uint64_t>(level) * 17 +
            static_cast<std::uint64_t>(object) * 7) %
               11 ==
           0;
}

class Player {
public:
    // The index fills the last 16 digits of the device id, so two players differ even if their
    // first 16 were equal. The shape and the history are not copied and must outlive the player.
    Player(const HistoryShape& shape, int index, SimulatedHistory* out)
        : shape_(shape),
          random_(shape.seed * 1'000'003 + static_cast<std::uint64_t>(index)),
          // Ids that look like the game's random ones, distinct in their first digits too.
          device_(hex(std::mt19937_64(shape.seed * 0x9E3779B97F4A7C15ULL +
                                      static_cast<std::uint64_t>(index))(),
                      static_cast<std::uint64_t>(index))),
          out_(out) {}

    void live() {
        const auto installDay =
            shape_.firstDay +
            static_cast<std::int64_t>(random_.below(static_cast<std::uint64_t>(shape_.days)));
        for (std::int64_t day = installDay; day < shape_.firstDay + shape_.days && !quit_; ++day) {
            // The install day is always played, the day after it with 45 percent and each later
            // day with 25 percent.
            const bool plays = day == installDay || random_.chance(day == installDay + 1 ? 45 : 25);
            if (!plays) continue;
            const int sessions = 1 + static_cast<int>(random_.below(2));
            // The first session starts within the first ten hours of the UTC day. A session has at
            // most 44 finds of at most 92 seconds, about 67 minutes, so both sessions of a day end
            // before midnight and a player's times do not run backwards.
            std::int64_t at =
                day * kHistoryDayMs + static_cast<std::int64_t>(random_.below(10 * 3600)) * 1000;
            for (int s = 0; s < sessions && !quit_; ++s) {
                at = session(at) + static_cast<std::int64_t>(random_.below(3 * 3600)) * 1000;
                if (at >= (day + 1) * kHistoryDayMs - 3600 * 1000) break;
            }
        }
        // Sends what is left over, fewer than 500 events.
        flush();
    }

private:
    // The counters as they stand at the moment of logging, so callers must update them before or
    // after log() on purpose. Times are in minutes here, while the members hold seconds.
    json block() const {
        return json::array({json::array({"MAP_OBJECTS", found_}),
                            json::array({"TOTAL_OBJECTS", totalFound_}),
                            json::array({"MAP_ADS", ""}), json::array({"TOTAL_ADS", ""}),
                            json::array({"MAP_BOOSTERS", ""}), json::array({"TOTAL_BOOSTERS", ""}),
                            json::array({"MAP_TIME", levelSeconds_ / 60.0}),
                            json::array({"TOTAL_TIME", totalSeconds_ / 60.0})});
    }

    using Params = std::vector<std::pair<std::string, json>>;

    void log(const std::string& name, const Params& own, bool withBlock = true) {
        json params = json::array();
        for (const auto& [key, value] : own) params.push_back(json::array({key, value}));
        if (withBlock)
            for (const json& p : block()) params.push_back(p);
        // The sequence number runs on through all sessions and batches of the player.
        pending_.push_back({{"id", hex(random_.next(), random_.next())},
                            {"seq", ++seq_},
                            {"name", name},
                            {"time", now_},
                            {"session", session_},
                            {"params", std::move(params)}});
        // Checked after every single event, so no batch grows past the limit.
        if (pending_.size() == kBatchEvents) flush();
    }

    void flush() {
        if (pending_.empty()) return;
        // Counted before the events are moved out of the pending array.
        out_->events += pending_.size();
        json body = {{"device", device_},
                     {"events", std::move(pending_)},
                     {"userProperties",
                      {{"DEVICE_ID", device_.substr(0, 16)},
                       {"TOTAL_OBJECTS", std::to_string(totalFound_)}}}};
        out_->batches.push_back(body.dump());
        // The moved-from value becomes an empty array again for the next batch.
        pending_ = json::array();
    }

    // Moves the three clocks together: 3 seconds add 3000 to now_ and 3 to the others. Pauses
    // between sessions do not pass through here, so they are not play time.
    void pass(double seconds) {
        now_ += static_cast<std::int64_t>(seconds * 1000);
        levelSeconds_ += seconds;
        totalSeconds_ += seconds;
    }

    std::string mapId() const { return std::to_string(level_); }

    void startLevel() {
        order_.clear();
        for (int i = 0; i < kObjectsPerLevel; ++i) order_.push_back(i);
        // The easy ones first, in a shuffled order; the hard ones tend to be left to the end.
        std::sort(order_.begin(), order_.end(), [&](int a, int b) {
            return isHard(shape_.seed, level_, a) < isHard(shape_.seed, level_, b);
        });
        // Walks from the back. A place whose left neighbour is of the same kind, hard or easy, is
        // swapped with a random earlier place; where the two differ, that happens only one time in
        // five. Swapping keeps each object in the list exactly once, and stopping at 2 keeps i - 2
        // in range.
        for (size_t i = order_.size(); i > 1; --i)
            if (!random_.chance(80) || isHard(shape_.seed, level_, order_[i - 1]) ==
                                           isHard(shape_.seed, level_, order_[i - 2]))
                std::swap(order_[i - 1], order_[random_.below(i - 1) % (i - 1)]);
        found_ = 0;
        levelSeconds_ = 0;
    }

    // Needs a started level with objects left, since found_ is the index of the next one in
    // order_.
    void find() {
        const int object = order_[static_cast<size_t>(found_)];
        const bool hard = isHard(shape_.seed, level_, object);
        // 3 to 22 seconds for an easy object, 3 to 92 for a hard one.
        pass(static_cast<double>(3 + random_.below(hard ? 90 : 20)));
        const std::string id = std::to_string(object);
        if (random_.chance(hard ? 30 : 4))
            log("AUTO_HINT", {{"TYPE", 1 + static_cast<int>(random_.below(2))},
                              {"MAP_ID", mapId()},
                              {"OBJECT_ID", id}});
        int booster = 0;
        if (random_.chance(hard ? 20 : 5)) booster = 1 + static_cast<int>(random_.below(3));
        // Raised after the hint and before the find is logged, so a hint carries the count without
        // this object and OBJECT_FOUND the count with it.
        ++found_;
        ++totalFound_;
        log("OBJECT_FOUND", {{"OBJECT_COUNT", 1 + found_ % 5},
                             {"BOOSTER_ID", booster},
                             {"MAP_ID", mapId()},
                             {"OBJECT_ID", id}});
        if (booster)
            log("BOOSTER_USED", {{"AD_WATCHED", random_.chance(30) ? "True" : "False"},
                                 {"BOOSTER_OBJECTS", 1},
                                 {"BOOSTER_ID", booster},
                                 {"MAP_ID", mapId()},
                                 {"OBJECT_ID", id}});
        if (random_.chance(6)) {
            static const char* kTypes[] = {"BANNER", "INTER", "REWARDED"};
            char revenue[16];
            // Revenue is sent as text, from "0.0001" to "0.0200".
            std::snprintf(revenue, sizeof revenue, "0.%04d",
                          static_cast<int>(random_.below(200)) + 1);
            log("AD_WATCHED", {{"REVENUE", revenue},
                               {"AD_TYPE", kTypes[random_.below(3)]},
                               {"AD_PLACEMENT", "level"},
                               {"AD_NETWORK", "house"},
                               {"AD_SOURCE", "house"}});
        }
    }

    // One run of the game; the time it ended.
    std::int64_t session(std::int64_t start) {
        now_ = start;
        session_ = hex(random_.next(), random_.next());
        log("LOADING_TIME", {{"LOADING_TIME", 1.5 + static_cast<double>(random_.below(30)) / 10}},
            false);
        const int finds = 5 + static_cast<int>(random_.below(40));
        for (int i = 0; i < finds && level_ <= kLevels; ++i) {
            // A level left half done keeps its order, count and clock. MAP_STARTED is logged all
            // the same, so one player can start a level several times.
            if (found_ == 0 && i == 0) startLevel();
            if (i == 0) log("MAP_STARTED", {{"MAP_ID", mapId()}});
            find();
            if (found_ == kObjectsPerLevel) {
                // Logged while found_ is still 60, so the completion carries the full count.
                log("MAP_COMPLETED", {{"MAP_ID", mapId()}});
                ++level_;
                // After the last level startLevel() no longer runs to reset this. Later sessions
                // then log only their loading time.
                found_ = 0;
                if (level_ <= kLevels) {
                    startLevel();
                    log("MAP_STARTED", {{"MAP_ID", mapId()}});
                }
            }
            if (random_.chance(2)) {
                // Ends the session and, through the loop conditions in live(), the player's whole
                // history.
                quit_ = true;  // gives up, mid-level
                break;
            }
        }
        return now_;
    }

    const HistoryShape& shape_;
    Random random_;
    std::string device_;
    SimulatedHistory* out_;
    json pending_ = json::array();
    std::string session_;
    std::int64_t seq_ = 0;
    std::int64_t now_ = 0;
    int level_ = 1;
    int found_ = 0;
    int totalFound_ = 0;
    double levelSeconds_ = 0;
    double totalSeconds_ = 0;
    std::vector<int> order_;
    bool quit_ = false;
};

}  // namespace

SimulatedHistory simulateHistory(const HistoryShape& shape) {
    SimulatedHistory history;
    // Batches stand player by player, not merged by time across players.
    for (int p = 0; p < shape.players; ++p) Player(shape, p, &history).live();
    return history;
}

}  // namespace hogtest
