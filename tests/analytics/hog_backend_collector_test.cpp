// The collector as hog-backend serves it: a batch of the client's largest size through the
// server's body limit, and a database of its own per start unless --db names one.
#include <gtest/gtest.h>

#include <httplib.h>
#include <sqlite3.h>

#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "tests/analytics/collector_server.h"
#include "tests/support/backend_process.h"

namespace {

using nlohmann::json;

// A failed connection or a status other than 200 gives a null json. Its size() is 0 and it does
// not equal json::array(), so a request that failed cannot pass for a collector with no events.
json collected(const std::string& url, const char* path) {
    httplib::Client client(url);
    const auto answer = client.Get(path);
    return answer && answer->status == 200 ? json::parse(answer->body) : json();
}

void sendEvents(const std::string& url, const hogtest::TempFolder& data, int events) {
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = data.path() / "outbox.sqlite";
    options.url = url + "/collect";
    engine::AnalyticsClient client(http, options);
    // The 100-character MAP_ID brings 1000 events to 100,000 characters in that parameter alone,
    // which makes the upload large.
    for (int i = 0; i < events; ++i)
        client.logEvent("MAP_STARTED", {{"MAP_ID", std::string(100, 'm')}, {"N", std::int64_t{i}}});
    client.setUserProperty("DEVICE_ID", "device");
    // The tests count the collector's events right after this returns, so delivery has to be
    // finished here. A failed flush is recorded without ending the test.
    EXPECT_TRUE(client.flush(10));
}

TEST(HogBackendCollector, TakesFullBatchesAndKeepsItsDatabaseWhereToldOrFreshPerStart) {
    hogtest::TempFolder store;
    hogtest::TempFolder data;
    const std::string database = (data.path() / "collector.sqlite").string();
    {
        hogtest::BackendProcess backend(hogtest::backendBinary(),
                                        {"--store", store.path().string(), "--db", database});
        sendEvents(backend.url(), data, 1000);
        EXPECT_EQ(collected(backend.url(), "/collect/events").size(), 1000u);
        EXPECT_EQ(collected(backend.url(), "/collect/user-properties"),
                  json({{"DEVICE_ID", "device"}}));
    }
    {
        // Nothing is sent to this second process, so the 1000 events it returns can only come from
        // the database file the first one filled.
        hogtest::BackendProcess again(hogtest::backendBinary(),
                                      {"--store", store.path().string(), "--db", database});
        EXPECT_EQ(collected(again.url(), "/collect/events").size(), 1000u) << "--db is kept";
    }
    hogtest::BackendProcess fresh(hogtest::backendBinary(), {"--store", store.path().string()});
    EXPECT_EQ(collected(fresh.url(), "/collect/events"), json::array());
    // All three starts shared this store folder, so the check covers runs with --db and without
    // it.
    EXPECT_TRUE(std::filesystem::is_empty(store.path())) << "nothing written into the store";
}

// The outbox's own sizes are stored numbers, which a damaged or edited file may get wrong: the
// batch is cut by the body it sends, under the server's 2 MiB cap, so every event still goes.
TEST(HogBackendCollector, BatchesAreCutByTheirBodyUnderTheServersCap) {
    hogtest::TempFolder store;
    hogtest::TempFolder data;
    hogtest::BackendProcess backend(hogtest::backendBinary(), {"--store", store.path().string()});
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = data.path() / "outbox.sqlite";
    options.url = backend.url() + "/collect";
    engine::AnalyticsClient client(http, options);
    // Quotes are escaped, so each event is over 5 KB of body: 500 of them pass 2 MiB.
    engine::AnalyticsParams params;
    for (int p = 0; p < 25; ++p) params.push_back({"P" + std::to_string(p), std::string(100, '"')});
    for (int i = 0; i < 500; ++i) client.logEvent("MAP_STARTED", params);

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(options.outboxFile.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE events SET bytes = 1", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    EXPECT_TRUE(client.flush(30));
    EXPECT_EQ(collected(backend.url(), "/collect/events").size(), 500u);
}

}  // namespace
