// The analytics client against the real collector on loopback, with a real outbox file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <memory>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "tests/analytics/collector_server.h"
#include "tests/analytics/sqlite_probe.h"

namespace {

using hogtest::firstSqlValue;

using engine::AnalyticsClient;
using engine::AnalyticsParams;
using engine::HttpClient;
using engine::PollMode;
using hogtest::CollectorServer;
using nlohmann::json;

// Log lines of this level that hold the fragment.
size_t logLines(std::string_view fragment, engine::LogLevel level) {
    // Each comparison yields 0 or 1, so the sum is the number of entries that match both the level
    // and the fragment.
    size_t lines = 0;
    for (const auto& entry : engine::Log::entries())
        lines += entry.level == level && entry.message.find(fragment) != std::string::npos;
    return lines;
}

class AnalyticsClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Cleared before the client opens, so that the counts of logLines cover what opening logs
        // but nothing from an earlier test.
        engine::Log::clear();
        open();
    }

    void open(engine::AnalyticsOutbox::Cap cap = {}) {
        // The old client goes first, so that it has let go of the outbox file before the new one
        // opens it. Calling open() again within a test stands for the next run of the game: a new
        // client on the same file, with the same collector and clock.
        client.reset();
        AnalyticsClient::Options options;
        options.outboxFile = outboxFile();
        options.url = collector.url();
        options.cap = cap;
        // The client reads its time from the fixture, so a test moves time by adding to now and no
        // back-off is waited out for real.
        options.clock = [this] { return now; };
        client = std::make_unique<AnalyticsClient>(http, std::move(options));
    }

    std::filesystem::path outboxFile() const { return data.path() / "outbox.sqlite"; }

    // A frame's worth: the client may send, and its answer comes back.
    void frame() {
        // The order matters: poll hands the batch to http, and only then is there an answer to
        // wait for. One call sends one batch at most, so events logged during a send need another
        // frame.
        client->poll();
        http.poll(PollMode::WaitForPending);
    }

    std::vector<std::string> collectedNames() const {
        std::vector<std::string> names;
        for (const json& event : collector.events()) names.push_back(event["name"]);
        return names;
    }

    void logNumbered(int from, int to) {
        for (int i = from; i <= to; ++i) client->logEvent("E" + std::to_string(i));
    }

    // Members are destroyed in reverse order. The client is declared last so that it goes first,
    // while the HttpClient it was given, the clock's now and the folder of its outbox still exist.
    CollectorServer collector;
    hogtest::TempFolder data;
    HttpClient http;
    double now = 1000;
    std::unique_ptr<AnalyticsClient> client;
};

TEST_F(AnalyticsClientTest, DeliversEventsInOrderWithTheirParametersAndUserProperties) {
    // One parameter of each kind: a text that looks like a number, an integer too large for 32
    // bits (1 << 40 is 1099511627776), a fraction, and a double without one.
    client->logEvent("MAP_STARTED", {{"MAP_ID", std::string("4.2")},
                                     {"MAP_OBJECTS", std::int64_t{1} << 40},
                                     {"MAP_TIME", 1.5},
                                     {"WHOLE", 3.0}});
    // Set twice before anything is sent, so only the last value, "5", may arrive. Properties are
    // not counted in the outbox: the count below is 2 for the two events.
    client->setUserProperty("TOTAL_OBJECTS", "4");
    client->setUserProperty("TOTAL_OBJECTS", "5");
    client->logEvent("FIVE_OBJECTS_COLLECTED");
    EXPECT_EQ(client->outboxCount(), 2u);
    // Only poll here, not frame(): the batch of two has left but its answer has not been taken in,
    // which is the moment the next event has to be logged.
    client->poll();
    // Logged while the first batch is on its way: it goes with the next one, after it.
    client->logEvent("OBJECT_FOUND", {{"OBJECT_ID", std::string("7")}});
    http.poll(PollMode::WaitForPending);
    frame();

    const json events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["name"], "MAP_STARTED");
    EXPECT_EQ(events[0]["params"],
              json::parse(R"([["MAP_ID","4.2"],["MAP_OBJECTS",1099511627776],["MAP_TIME",1.5],
                              ["WHOLE",3.0]])"));
    // Checked apart from the comparison above, because nlohmann::json holds 3 and 3.0 to be equal
    // and would not show a change of kind.
    EXPECT_TRUE(events[0]["params"][3][1].is_number_float()) << "a double stays a double";
    EXPECT_EQ(events[1]["name"], "FIVE_OBJECTS_COLLECTED");
    EXPECT_EQ(events[1]["params"], json::array());
    EXPECT_EQ(events[2]["name"], "OBJECT_FOUND");
    EXPECT_LT(events[0]["seq"], events[1]["seq"]);
    EXPECT_LT(events[1]["seq"], events[2]["seq"]);
    EXPECT_NE(events[0]["id"], events[1]["id"]);
    EXPECT_EQ(collector.userProperties(), json({{"TOTAL_OBJECTS", "5"}}));
    EXPECT_EQ(client->outboxCount(), 0u);
}

TEST_F(AnalyticsClientTest, ABatchWhoseAnswerIsLostIsStoredOnceWhenSentAgain) {
    // The collector stores the batch but the client never hears so. It has to send the batch
    // again, and only the collector can tell that the events are the same ones.
    collector.setMode(CollectorServer::Mode::LoseAnswer);
    logNumbered(1, 3);
    frame();
    EXPECT_EQ(client->outboxCount(), 3u) << "not acknowledged, so kept";
    EXPECT_EQ(collector.events().size(), 3u);

    // Sent again by the next run, with what that run logs.
    open();
    logNumbered(4, 4);
    collector.setMode(CollectorServer::Mode::Answer);
    frame();
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"E1", "E2", "E3", "E4"}));
    EXPECT_EQ(client->outboxCount(), 0u);
    // The second post carried all four events, E1 to E3 for the second time, yet the collector
    // holds four and not seven.
    EXPECT_EQ(collector.posts(), 2);
}

TEST_F(AnalyticsClientTest, SeqKeepsRisingAfterTheOutboxEmptiesAndInTheNextRun) {
    logNumbered(1, 2);
    frame();
    // The outbox must be empty here and again before open(): numbering derived from the rows still
    // in the file would start over and the sequence would fall back.
    ASSERT_EQ(client->outboxCount(), 0u);
    logNumbered(3, 3);
    frame();
    open();
    logNumbered(4, 4);
    frame();
    const json events = collector.events();
    ASSERT_EQ(events.size(), 4u);
    for (size_t i = 1; i < events.size(); ++i)
        EXPECT_GT(events[i]["seq"], events[i - 1]["seq"]) << events[i]["name"];
}

// The layout of earlier game versions: AUTOINCREMENT, a unique id, parameters written by them.
TEST_F(AnalyticsClientTest, AnOutboxOfTheEarlierLayoutKeepsItsEventsAndItsNumbering) {
    // SetUp has already made an outbox of the present layout. It is closed and removed so that the
    // file below is built from nothing.
    client.reset();
    std::filesystem::remove(outboxFile());
    // Row 5 is whole and row 6 has parameters cut off in mid-JSON. Row 9 is inserted and deleted
    // again, so AUTOINCREMENT remembers 9 while the highest row left is 6.
    firstSqlValue(
        outboxFile(),
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT NULL UNIQUE, "
        "name TEXT NOT NULL, params_json TEXT NOT NULL, bytes INTEGER NOT NULL);"
        "CREATE TABLE user_properties(name TEXT PRIMARY KEY, value TEXT NOT NULL, "
        "revision INTEGER NOT NULL);"
        "INSERT INTO events VALUES(5, 'a5', 'OLD_ONE', '[[\"N\",1]]', 17);"
        "INSERT INTO events VALUES(6, 'a6', 'OLD_TWO', '[[\"N\",', 15);"
        "INSERT INTO events VALUES(9, 'a9', 'GONE', '[]', 8);"
        "DELETE FROM events WHERE seq = 9;"
        "INSERT INTO user_properties VALUES('LEVEL', '3', 4);");
    open();
    EXPECT_EQ(client->outboxCount(), 2u);
    logNumbered(1, 1);
    frame();
    const json events = collector.events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0]["seq"], 5);
    EXPECT_EQ(events[0]["params"], json::parse(R"([["N",1]])"));
    EXPECT_EQ(events[1]["params"], json::array()) << "a row damaged outside goes without them";
    EXPECT_EQ(logLines("parameters are unreadable", engine::LogLevel::Warning), 1u);
    // 9 + 1, not 6 + 1: the number of the deleted row must not be handed out again.
    EXPECT_EQ(events[2]["seq"], 10) << "after the last number the old file handed out";
    EXPECT_EQ(collector.userProperties(), json({{"LEVEL", "3"}}));
    // The client is closed before the file is examined. The two queries then show that opening
    // converted the old file: it carries a version, and its events table no longer uses
    // AUTOINCREMENT.
    client.reset();
    EXPECT_EQ(firstSqlValue(outboxFile(), "PRAGMA user_version"), "1");
    EXPECT_EQ(firstSqlValue(outboxFile(), "SELECT sql FROM sqlite_master WHERE name = 'events'")
                  .find("AUTOINCREMENT"),
              std::string::npos);
}

TEST_F(AnalyticsClientTest, BacksOffFromOneSecondDoublingToSixtyFourWhileTheCollectorFails) {
    collector.setMode(CollectorServer::Mode::Refuse);
    logNumbered(1, 1);
    frame();
    ASSERT_EQ(collector.posts(), 1);
    // Each wait counts from the failure before it. The first post fails at 1000, so nothing goes
    // at 1000.99 and the second goes at 1001; that one fails too, and the third goes at 1003. The
    // repeated 64 shows that the doubling stops there.
    for (const double wait : {1, 2, 4, 8, 16, 32, 64, 64}) {
        const int posts = collector.posts();
        now += wait - 0.01;
        frame();
        EXPECT_EQ(collector.posts(), posts) << "sent early, before a wait of " << wait << " s";
        now += 0.01;
        frame();
        EXPECT_EQ(collector.posts(), posts + 1) << "not sent after a wait of " << wait << " s";
    }
    // Nine posts have failed by now, the first one and eight in the loop, with a single warning
    // for the whole series.
    EXPECT_EQ(logLines("retrying with back-off", engine::LogLevel::Warning), 1u);

    collector.setMode(CollectorServer::Mode::Answer);
    logNumbered(2, 2);
    // The last failure in the loop started another wait of 64 s, which has to pass before E1 and
    // E2 can go.
    now += 64;
    frame();
    EXPECT_EQ(client->failuresInRow(), 0);
    logNumbered(3, 3);
    frame();
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"E1", "E2", "E3"}))
        << "once answered, events go at once";
}

TEST_F(AnalyticsClientTest, AnAnswerThatDoesNotAcknowledgeTheBatchKeepsIt) {
    // A 404, and a 200 from a server that is not a collector.
    for (const char* path : {"/collect/events", "/accepts-anything"}) {
        SCOPED_TRACE(path);
        AnalyticsClient::Options options;
        options.outboxFile = outboxFile();
        // The options are built here because open() always uses the collector's usual address.
        options.url = collector.url(path);
        options.clock = [this] { return now; };
        client = std::make_unique<AnalyticsClient>(http, std::move(options));
        logNumbered(1, 2);
        frame();
        EXPECT_EQ(client->failuresInRow(), 1);
        // At least 2, not exactly 2: the second pass opens the same file, which still holds the
        // two events the first pass could not deliver.
        EXPECT_GE(client->outboxCount(), 2u);
    }
}

TEST_F(AnalyticsClientTest, PastTheCapTheOldestEventsAreDroppedCountedAndLoggedOnce) {
    struct Case {
        const char* what;
        // The first number limits the events, the second their bytes. {3, 1 << 20} is reached by
        // count. {100, 80} is reached by size: at 36 bytes an event, two take 72 and a third would
        // make 108.
        engine::AnalyticsOutbox::Cap cap;
        size_t kept;
    };
    // Each event here takes 32 bytes of id, 2 of name and 2 of parameters.
    for (const Case& c : {Case{"by count", {3, 1 << 20}, 3}, Case{"by size", {100, 80}, 2}}) {
        SCOPED_TRACE(c.what);
        // Events or warnings left by the case before would enter this one's counts.
        std::filesystem::remove_all(data.path());
        engine::Log::clear();
        collector.setMode(CollectorServer::Mode::Refuse);
        open(c.cap);
        logNumbered(1, 5);
        EXPECT_EQ(client->outboxCount(), c.kept);
        EXPECT_EQ(client->droppedCount(), 5 - c.kept);
        EXPECT_EQ(logLines("the oldest events are dropped", engine::LogLevel::Warning), 1u);
    }
    collector.setMode(CollectorServer::Mode::Answer);
    now += 1;
    frame();
    // The client of the last case is still open. It kept two of its five events, and those must be
    // the newest.
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"E4", "E5"}));
}

TEST_F(AnalyticsClientTest, ADamagedOutboxIsSetAsideAndANewOneTakesItsPlace) {
    client.reset();
    {
        std::ofstream junk(outboxFile(), std::ios::binary | std::ios::trunc);
        // The file begins with the 16-byte header string of a SQLite database, and the rest is
        // junk. The closing zero byte is added by itself because a plain literal would be written
        // only up to it.
        junk << "SQLite format 3" << std::string(1, '\0') << std::string(4000, '\x5a');
    }
    open();
    EXPECT_EQ(logLines("moved aside", engine::LogLevel::Error), 1u);
    size_t aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data.path()))
        aside += entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 1u);
    logNumbered(1, 1);
    frame();
    EXPECT_EQ(collectedNames(), (std::vector<std::string>{"E1"}));
}

TEST_F(AnalyticsClientTest, WhatBreaksALimitIsSentCutAndLoggedOnce) {
    AnalyticsParams params;
    params.push_back({"LONG_TEXT", std::string(150, 'a')});
    // Each é is one character but two bytes in UTF-8, so a cut at 100 characters leaves 200 bytes,
    // and a cut counted in bytes would show.
    params.push_back({"ACCENTS", [] {
                          std::string text;
                          for (int i = 0; i < 120; ++i) text += "\xC3\xA9";  // é
                          return text;
                      }()});
    params.push_back({"bad name!", std::int64_t{1}});
    while (params.size() < 30) params.push_back({"P" + std::to_string(params.size()), 0.5});
    client->logEvent("1st-event", params);
    // The same event again: it is cut and sent like the first, but must add no warnings to the
    // five counted at the end.
    client->logEvent("1st-event", params);
    client->setUserProperty("A_PROPERTY_NAME_OF_30_CHARS_X", std::string(50, 'v'));
    frame();

    const json events = collector.events();
    ASSERT_EQ(events.size(), 2u) << "cut, never dropped";
    const json& event = events[0];
    // A name may not start with a digit, so an x goes in front, and the hyphen becomes an
    // underscore.
    EXPECT_EQ(event["name"], "x1st_event");
    ASSERT_EQ(event["params"].size(), 25u);
    EXPECT_EQ(event["params"][0][1], std::string(100, 'a'));
    EXPECT_EQ(event["params"][1][1].get<std::string>().size(), 200u) << "100 whole characters";
    EXPECT_EQ(event["params"][2][0], "bad_name_");
    // Of the 30 parameters the first 25 stay, at indexes 0 to 24. The filler names carry their own
    // index, so the last one kept is P24.
    EXPECT_EQ(event["params"][24][0], "P24");
    EXPECT_EQ(collector.userProperties(),
              json({{"A_PROPERTY_NAME_OF_30_CH", std::string(36, 'v')}}));

    EXPECT_EQ(logLines("'1st-event' is cut", engine::LogLevel::Warning), 5u)
        << "name, count, two texts and a parameter name, each once";
}

TEST_F(AnalyticsClientTest, FlushAtQuitSendsEveryBatchOrGivesUpInTime) {
    logNumbered(1, 1200);  // three batches
    client->poll();        // one on the shared client, given up by the flush
    // No frame() is needed: flush sends batch after batch and takes in the answers itself. It
    // returns true once the outbox is empty.
    EXPECT_TRUE(client->flush(engine::kQuitFlushSeconds));
    EXPECT_EQ(client->outboxCount(), 0u);
    EXPECT_EQ(collector.events().size(), 1200u);

    collector.setMode(CollectorServer::Mode::Refuse);
    logNumbered(1201, 1201);
    EXPECT_FALSE(client->flush(engine::kQuitFlushSeconds));
    // Giving up loses nothing: the refused event stays in the outbox file, from which a later run
    // can send it.
    EXPECT_EQ(client->outboxCount(), 1u);
}

}  // namespace
