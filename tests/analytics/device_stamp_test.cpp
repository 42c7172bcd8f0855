// What each batch says about where and when its events happened: the device's id; each event's
// time on the device's clock and the run that logged it, kept in the outbox until sent (also for
// outbox files from before they had them).
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "tests/analytics/collector_server.h"
#include "tools/backend/collector.h"
#include "tools/backend/dashboard_facts.h"

namespace {

using nlohmann::json;

// One row of the collector's events table, with the columns that the stamps fill.
struct StoredRow {
    std::string name, device, session;
    std::int64_t timeMs;
};

// Reads the table through a read-only connection of its own, in rowid order, which is the order of
// storing. Each text column must be non-NULL: SQLite gives a null pointer for NULL, and a
// std::string cannot be built from one. Events without a device or session are therefore expected
// to hold an empty text.
std::vector<StoredRow> storedRows(const std::filesystem::path& database) {
    std::vector<StoredRow> rows;
    sqlite3* db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db, "SELECT name, device, session, time_ms FROM events ORDER BY rowid", -1,
                       &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.push_back({reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                        reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                        reinterpret_cast<const char*>(sqlite3_column_text(select, 2)),
                        sqlite3_column_int64(select, 3)});
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

// A collector, a data folder and an HTTP client that outlive the analytics clients, which are
// locals of the test bodies. Since the outbox file is in the shared folder, a second client finds
// what the first one left unsent.
class DeviceStamp : public ::testing::Test {
protected:
    // Stands for one run of the application: each call makes a new client on the same outbox file,
    // with a clock that stands still at `clockMs`. The lambda copies the value, as the parameter
    // is gone by the time the clock is read.
    std::unique_ptr<engine::AnalyticsClient> client(std::int64_t clockMs) {
        engine::AnalyticsClient::Options options;
        options.outboxFile = data.path() / engine::AnalyticsOutbox::kFileName;
        options.url = collector.url();
        options.deviceId = "0123456789abcdef0123456789abcdef";
        options.wallClockMs = [clockMs] { return clockMs; };
        return std::make_unique<engine::AnalyticsClient>(http, std::move(options));
    }
    std::vector<StoredRow> stored() const {
        return storedRows(collector.folder() / "collector.sqlite");
    }

    hogtest::CollectorServer collector;
    hogtest::TempFolder data;
    engine::HttpClient http;
};

TEST_F(DeviceStamp, EachEventCarriesTheDeviceItsTimeAndItsRun) {
    constexpr std::int64_t kFirstRun = 1'767'225'600'000;  // 2026-01-01T00:00:00Z
    auto first = client(kFirstRun);
    first->logEvent("MAP_STARTED");
    first->logEvent("OBJECT_FOUND");
    first.reset();  // quits before sending: the next run sends them with its own
    auto second = client(kFirstRun + 60'000);
    second->logEvent("MAP_COMPLETED");
    ASSERT_TRUE(second->flush(10));

    const std::vector<StoredRow> rows = stored();
    ASSERT_EQ(rows.size(), 3u);
    // The event was sent by the second run, whose clock is 60,000 ms later, so this time must have
    // been taken when the event was logged and kept in the outbox.
    EXPECT_EQ(rows[0].timeMs, kFirstRun);
    EXPECT_EQ(rows[2].timeMs, kFirstRun + 60'000);
    EXPECT_EQ(rows[0].session, rows[1].session);
    EXPECT_NE(rows[1].session, rows[2].session) << "another run";
    EXPECT_EQ(rows[2].session, second->session());
    for (const StoredRow& row : rows) EXPECT_EQ(row.device, "0123456789abcdef0123456789abcdef");
}

TEST_F(DeviceStamp, AnOutboxFromBeforeStampsSendsItsEventsWithoutThem) {
    const auto file = data.path() / engine::AnalyticsOutbox::kFileName;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // Writes an outbox whose table has no columns for the time or the run, with one event waiting
    // in it. The client must open this file, add its own event and send both.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE events(seq INTEGER PRIMARY KEY AUTOINCREMENT, id TEXT NOT "
                           "NULL UNIQUE, name TEXT NOT NULL, params_json TEXT NOT NULL, bytes "
                           "INTEGER NOT NULL);"
                           "INSERT INTO events(id, name, params_json, bytes) "
                           "VALUES('0123456789abcdef0123456789abcdef', 'OLD', '[]', 35)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    // Taken before anything is sent, so a time that the collector gives on arrival cannot be
    // lower.
    const std::int64_t before = backend::nowMs();
    auto run = client(1'767'225'600'000);
    run->logEvent("NEW");
    ASSERT_TRUE(run->flush(10));
    const std::vector<StoredRow> rows = stored();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "OLD");
    EXPECT_EQ(rows[0].session, "") << "no run known";
    EXPECT_GE(rows[0].timeMs, before) << "no time known: the collector takes its arrival";
    // The new event keeps the client's clock although it went out with one that had no time.
    EXPECT_EQ(rows[1].timeMs, 1'767'225'600'000);
}

TEST(CollectBatchParser, TakesTheOlderFormAndRefusesBadStamps) {
    std::string error;
    const auto old = backend::parseCollectBatch(
        R"({"events":[{"id":"a","seq":1,"name":"A","params":[]}]})", &error);
    ASSERT_TRUE(old) << error;
    // An empty device and a time of 0 mean "not given". The parser takes a missing device but
    // refuses one sent as an empty text, as the first bad body below shows.
    EXPECT_EQ(old->device, "");
    EXPECT_EQ(old->events[0].timeMs, 0);
    const auto stamped = backend::parseCollectBatch(
        R"({"device":"d1","events":[{"id":"a","seq":1,"name":"A","time":5,"session":"s","params":[]}]})",
        &error);
    ASSERT_TRUE(stamped) << error;
    EXPECT_EQ(stamped->device, "d1");
    EXPECT_EQ(stamped->events[0].timeMs, 5);
    EXPECT_EQ(stamped->events[0].session, "s");
    // The device fails when empty, when a number and at 65 characters; the time when negative or a
    // text; the session when a number.
    for (const std::string& bad : std::vector<std::string>{
             R"({"device":"","events":[]})", R"({"device":7,"events":[]})",
             R"({"device":")" + std::string(65, 'd') + R"(","events":[]})",
             std::string(R"({"events":[{"id":"a","seq":1,"name":"A","time":-1,"params":[]}]})"),
             std::string(R"({"events":[{"id":"a","seq":1,"name":"A","time":"now","params":[]}]})"),
             std::string(
                 R"({"events":[{"id":"a","seq":1,"name":"A","session":3,"params":[]}]})")}) {
        // Emptied each time, so that a reason left by the body before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(backend::parseCollectBatch(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

// A --db file from before batches named their device gains the columns and keeps its events.
TEST(CollectorDatabase, AFileOfTheOlderLayoutIsBroughtUpToDateAndKeepsItsEvents) {
    // Uses the collector without a server: open() brings the file up to date, and store() then
    // writes to the new columns.
    hogtest::TempFolder folder;
    const auto file = folder.path() / "collector.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(db,
                     "CREATE TABLE events(id TEXT PRIMARY KEY, seq INTEGER NOT NULL, name "
                     "TEXT NOT NULL, params_json TEXT NOT NULL, received_at TEXT NOT NULL);"
                     "INSERT INTO events VALUES('old', 1, 'OLD', '[]', '2026-01-01T00:00:00Z')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    backend::Collector collector;
    std::string error;
    ASSERT_TRUE(collector.open(file, &error)) << error;
    const auto batch = backend::parseCollectBatch(
        R"({"device":"d","events":[{"id":"new","seq":2,"name":"NEW","time":1767225600000,"params":[]}]})",
        &error);
    ASSERT_TRUE(batch) << error;
    // store() returns how many events were new; here it is the single one of the batch.
    EXPECT_EQ(collector.store(*batch, &error), 1u) << error;
    // Read while the collector still has the file open, so the rows must already be committed for
    // this second connection to see them.
    const std::vector<StoredRow> rows = storedRows(file);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "OLD");
    // The old row gets an empty device, since nothing in the file says where it came from.
    EXPECT_EQ(rows[0].device, "");
    EXPECT_EQ(rows[1].device, "d");
    EXPECT_EQ(rows[1].timeMs, 1767225600000);
}

}  // namespace
