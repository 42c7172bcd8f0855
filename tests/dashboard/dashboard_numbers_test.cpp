// The dashboard's numbers against the stored rows they summarise, for a seeded history of many
// simulated players sent to hog-backend over HTTP, on the embedded SQLite store and on a real
// PostgreSQL cluster; and two collector processes sharing one PostgreSQL database, given the
// same batches in any order and again and again, storing each event once.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include "tests/support/backend_process.h"
#include "tests/support/pg_cluster.h"
#include "tests/support/simulated_history.h"
#include "tests/support/stored_rows.h"
#include "tools/backend/event_store.h"

namespace hogtest {
namespace {

using nlohmann::json;

constexpr std::int64_t kDayMs = 86'400'000;

std::int64_t today() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / kDayMs;
}

// A fresh folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "hog-dash-XXXXXX").string();
        if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary folder");
        path_ = name;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The store folder hog-backend needs; nothing in it is read here.
class Backend {
public:
    explicit Backend(const std::string& database)
        : process_(backendBinary(), {"--store", store_.path().string(), "--db", database}) {}
    const std::string& url() const { return process_.url(); }

private:
    TempFolder store_;
    BackendProcess process_;
};

// POSTs the batch until an answer acknowledges every event; the "stored" count it gave.
std::int64_t deliver(const std::string& url, const std::string& body) {
    httplib::Client client(url);
    client.set_read_timeout(60);
    const size_t events = json::parse(body)["events"].size();
    for (int attempt = 0; attempt < 20; ++attempt) {
        const auto answer = client.Post("/collect", body, "application/json");
        if (answer && answer->status == 200) {
            const json ack = json::parse(answer->body);
            if (ack["acknowledged"] == events) return ack["stored"].get<std::int64_t>();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "a batch was never acknowledged by " << url;
    return 0;
}

// Every page of GET /collect/events.
json collectedEvents(const std::string& url) {
    httplib::Client client(url);
    json all = json::array();
    std::string cursor = "0";
    for (int page = 0; page < 1000 && !cursor.empty(); ++page) {
        const auto answer = client.Get("/collect/events?after=" + cursor);
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << "no page after " << cursor;
            break;
        }
        for (json& event : json::parse(answer->body)) all.push_back(std::move(event));
        cursor = answer->get_header_value("Next-Cursor");
    }
    return all;
}

SimulatedHistory history(std::uint64_t seed, int players) {
    return simulateHistory({seed, players, today() - 15, 14});
}

std::set<std::string> idsOf(const SimulatedHistory& h) {
    std::set<std::string> ids;
    for (const std::string& body : h.batches) {
        const json batch = json::parse(body);
        for (const json& e : batch["events"]) ids.insert(e["id"].get<std::string>());
    }
    return ids;
}

// Equal, but for the last digits of sums of doubles, which each store adds in its own order.
void expectSameNumbers(const json& a, const json& b, const std::string& where) {
    if (a.is_number() && b.is_number()) {
        EXPECT_NEAR(a.get<double>(), b.get<double>(), 1e-9 * (1 + std::abs(a.get<double>())))
            << where;
        return;
    }
    ASSERT_EQ(a.type(), b.type()) << where;
    if (!a.is_structured()) {
        EXPECT_EQ(a, b) << where;
        return;
    }
    ASSERT_EQ(a.size(), b.size()) << where;
    if (a.is_array()) {
        for (size_t i = 0; i < a.size(); ++i)
            expectSameNumbers(a[i], b[i], where + "/" + std::to_string(i));
        return;
    }
    for (const auto& [key, value] : a.items()) {
        ASSERT_TRUE(b.contains(key)) << where << "/" << key;
        expectSameNumbers(value, b[key], where + "/" + key);
    }
}

PgCluster& cluster() {
    static PgCluster shared;
    return shared;
}

std::string freshPgDatabase() {
    static int made = 0;
    return cluster().freshDatabase("dash" + std::to_string(++made));
}

class DashboardNumbers : public testing::TestWithParam<const char*> {
protected:
    std::string database() {
        if (std::string(GetParam()) == "postgres") return freshPgDatabase();
        return (folder_.path() / "collector.sqlite").string();
    }
    TempFolder folder_;
};

TEST_P(DashboardNumbers, EqualThoseOfTheStoredRowsForASeededHistory) {
    const SimulatedHistory h = history(7, 120);
    ASSERT_GT(h.events, 5000u);
    const std::string db = database();
    Backend backend(db);
    std::int64_t stored = 0;
    for (const std::string& body : h.batches) stored += deliver(backend.url(), body);
    EXPECT_EQ(stored, static_cast<std::int64_t>(h.events));
    // The whole history, and a few days inside it: a range changes what is counted.
    expectDashboardMatchesStoredRows(backend.url(), db, today() - 15, today() - 2);
    expectDashboardMatchesStoredRows(backend.url(), db, today() - 11, today() - 7);
    const json whole = dashboardApi(backend.url(), "funnel?from=2000-01-01&to=2000-12-31");
    EXPECT_EQ(whole["levels"], json::array()) << "no player in a year long before";
}

TEST_P(DashboardNumbers, RefuseABadRangeOrLevelWith400) {
    Backend backend(database());
    httplib::Client client(backend.url());
    for (const char* bad :
         {"players?from=2027-02-30&to=2027-03-01", "players?from=2027-03-02&to=2027-03-01",
          "players?from=2020-01-01&to=2027-01-01", "funnel?to=yesterday",
          "difficulty?from=2027-01-01", "events?limit=0", "events?limit=100000"}) {
        const auto answer = client.Get(std::string("/dashboard/api/") + bad);
        ASSERT_TRUE(answer) << bad;
        EXPECT_EQ(answer->status, 400) << bad << ": " << answer->body;
        EXPECT_TRUE(json::parse(answer->body).contains("error")) << bad;
    }
}

INSTANTIATE_TEST_SUITE_P(Stores, DashboardNumbers, testing::Values("sqlite", "postgres"),
                         [](const testing::TestParamInfo<const char*>& store) {
                             return std::string(store.param);
                         });

// Every batch goes to a random one of the two processes, a third of them a second and third
// time (to either), from four senders at once, in a shuffled order.
TEST(PgCollectors, TwoProcessesOnOneDatabaseStoreEveryEventOnceWhateverTheOrderAndRetries) {
    const SimulatedHistory h = history(11, 60);
    const std::string db = freshPgDatabase();
    Backend first(db), second(db);
    std::vector<std::string> sends = h.batches;
    std::mt19937 random(24);
    for (const std::string& body : h.batches)
        if (random() % 3 == 0) sends.insert(sends.end(), 2, body);
    std::shuffle(sends.begin(), sends.end(), random);
    std::atomic<size_t> next{0};
    std::atomic<std::int64_t> stored{0};
    std::vector<std::thread> senders;
    for (int s = 0; s < 4; ++s)
        senders.emplace_back([&, s] {
            for (size_t i; (i = next++) < sends.size();)
                stored += deliver((i + static_cast<size_t>(s)) % 2 ? first.url() : second.url(),
                                  sends[i]);
        });
    for (std::thread& sender : senders) sender.join();

    EXPECT_EQ(stored, static_cast<std::int64_t>(h.events)) << "each event reported new once";
    const std::vector<StoredEvent> rows = readStoredEvents(db);
    EXPECT_EQ(rows.size(), h.events);
    const json listed = collectedEvents(first.url());
    EXPECT_EQ(listed, collectedEvents(second.url()));
    std::set<std::string> ids;
    for (const json& e : listed) ids.insert(e["id"].get<std::string>());
    EXPECT_EQ(ids, idsOf(h));
    EXPECT_EQ(listed.size(), ids.size());

    // Both processes show the same numbers, and but for the find times and the last objects
    // left (which follow each player's finds in the order they arrived, here shuffled) those of
    // one SQLite collector given each batch once, in order.
    TempFolder folder;
    const std::string sqlite = (folder.path() / "collector.sqlite").string();
    Backend single(sqlite);
    for (const std::string& body : h.batches) deliver(single.url(), body);
    const std::string to =
        "to=" + dashboardApi(single.url(), "overview")["lastDay"].get<std::string>();
    for (const std::string& view : std::vector<std::string>{
             "players?" + to, "funnel?" + to, "boosters?" + to, "ads?" + to, "overview"}) {
        EXPECT_EQ(dashboardApi(first.url(), view), dashboardApi(second.url(), view)) << view;
        expectSameNumbers(dashboardApi(first.url(), view), dashboardApi(single.url(), view), view);
    }
    const json shared = dashboardApi(first.url(), "difficulty?level=1&" + to);
    EXPECT_EQ(shared, dashboardApi(second.url(), "difficulty?level=1&" + to));
    const json alone = dashboardApi(single.url(), "difficulty?level=1&" + to);
    ASSERT_EQ(shared["objects"].size(), alone["objects"].size());
    for (size_t i = 0; i < alone["objects"].size(); ++i)
        for (const char* count : {"finds", "autoHint", "magnet", "compass", "magnifier"})
            EXPECT_EQ(shared["objects"][i][count], alone["objects"][i][count]) << i << count;
}

}  // namespace
}  // namespace hogtest
