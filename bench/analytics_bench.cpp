// The analytics client's cost to the game: an event from the call to its outbox commit, against
// the floor of a bare insert of the same row committed on its own in the same mode (WAL,
// synchronous=NORMAL, on the build's disk). Goal: p99 at most 2x the floor's. And a batch of 500
// events through the reference collector on loopback, against a bare POST of the same bytes to a
// route that only answers. Goal: a batch of 500 in at most 10 ms.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/net/http_client.h"
#include "engine/services/analytics.h"
#include "engine/services/analytics_event.h"
#include "tests/support/backend_process.h"
#include "tools/backend/collector.h"

namespace {

constexpr int kEvents = 5000;  // below the outbox cap, so no event is dropped
constexpr int kBatches = 40;
constexpr size_t kBatchEvents = 500;

// Results of the floor benchmarks, which the client benchmarks use as divisors. The floors
// therefore have to run earlier in the same process.
double floorP50Us = 0;
double floorP99Us = 0;
double bareBatchMedianMs = 0;

// Empties the directory left by an earlier run, so that old rows do not affect a measurement and
// CREATE TABLE does not meet an existing table. Callers use different names, so one benchmark does
// not delete another's files.
std::filesystem::path freshDir(const std::string& name) {
    const auto dir = std::filesystem::path(HOG_BUILD_DIR) / "bench-analytics" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Times `work` once per iteration in microseconds; `prepare` runs outside the timing.
std::vector<double> timeEach(benchmark::State& state, const std::function<void()>& prepare,
                             const std::function<void()>& work) {
    std::vector<double> us;
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // Manual time is given in seconds, and counts only for benchmarks registered with
        // UseManualTime; the returned list is in microseconds.
        state.SetIterationTime(took.count());
        us.push_back(took.count() * 1e6);
    }
    // percentile picks by index and depends on this ascending order.
    std::sort(us.begin(), us.end());
    return us;
}

// Takes the sample at index size * p / 100, limited to the last one. With 5000 samples p50 is
// index 2500 and p99 is 4950; with 40 samples p99 is index 39, the slowest. The list must not be
// empty, or size() - 1 would wrap around.
double percentile(const std::vector<double>& sorted, int p) {
    return sorted[std::min(sorted.size() - 1, sorted.size() * static_cast<size_t>(p) / 100)];
}

// A realistic event: a map id, a found object and the eight statistics that close most events.
engine::AnalyticsParams objectFoundParams(std::int64_t i) {
    // Some values change with i, so successive events differ: i = 85 gives an OBJECT_COUNT of 1
    // and an OBJECT_ID of "5". Integers, texts and fractions are all present.
    return {{"OBJECT_COUNT", i % 7},
            {"BOOSTER_ID", std::int64_t{0}},
            {"MAP_ID", std::string("4.2")},
            {"OBJECT_ID", std::to_string(i % 40)},
            {"MAP_OBJECTS", i % 40},
            {"TOTAL_OBJECTS", i},
            {"MAP_ADS", std::string(R"({"b":3,"i":1})")},
            {"TOTAL_ADS", std::string(R"({"b":12,"i":4,"r":2})")},
            {"MAP_BOOSTERS", std::string(R"({"1":1})")},
            {"TOTAL_BOOSTERS", std::string(R"({"1":3,"2":1,"3":2})")},
            {"MAP_TIME", 3.25},
            {"TOTAL_TIME", 41.5}};
}

// The same row into a table of the outbox's layout (its rowid the only index), each insert its
// own transaction, the log copied back by nobody during the run (the outbox's worker does that).
void BM_Floor_BareOneRowInsert(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open((freshDir("floor") / "floor.sqlite").string().c_str(), &db);
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0",
          "CREATE TABLE t(seq INTEGER PRIMARY KEY, id TEXT NOT NULL, name TEXT NOT NULL, "
          "params_json TEXT NOT NULL, bytes INTEGER NOT NULL)"})
        sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?1, ?2, 'OBJECT_FOUND', ?3, ?4)", -1, &insert,
                       nullptr);
    std::int64_t seq = 0;
    const std::string id(32, 'a');
    std::string params;
    const auto us = timeEach(
        state, [&] { params = engine::paramsJson(objectFoundParams(++seq)); },
        [&] {
            sqlite3_bind_int64(insert, 1, seq);
            sqlite3_bind_text(insert, 2, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, params.data(), static_cast<int>(params.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(insert, 4, static_cast<sqlite3_int64>(params.size() + 44));
            if (sqlite3_step(insert) != SQLITE_DONE) std::fprintf(stderr, "bench: insert failed\n");
            sqlite3_reset(insert);
        });
    sqlite3_finalize(insert);
    sqlite3_close(db);
    floorP50Us = percentile(us, 50);
    floorP99Us = percentile(us, 99);
    state.counters["p50_us"] = floorP50Us;
    state.counters["p99_us"] = floorP99Us;
}

void BM_Client_EventToOutboxCommit(benchmark::State& state) {
    // Declared before the analytics client that is built on it, so it is destroyed after it.
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = freshDir("client") / engine::AnalyticsOutbox::kFileName;
    options.url = "http://127.0.0.1:9/collect";  // never polled: nothing is sent
    engine::AnalyticsClient client(http, options);
    std::int64_t i = 0;
    engine::AnalyticsParams params;
    // The parameters are built in the untimed part and moved into the call, so the timing covers
    // logEvent alone. The next round assigns `params` afresh after the move.
    const auto us = timeEach(
        state, [&] { params = objectFoundParams(++i); },
        [&] { client.logEvent("OBJECT_FOUND", std::move(params)); });
    state.counters["p50_us"] = percentile(us, 50);
    state.counters["p99_us"] = percentile(us, 99);
    // A ratio of 2 means that logging an event takes twice as long as the bare insert.
    state.counters["p50_vs_floor"] = percentile(us, 50) / floorP50Us;
    state.counters["p99_vs_floor"] = percentile(us, 99) / floorP99Us;
}

// The reference collector on a loopback port, with a bare route beside it.
class LoopbackCollector {
public:
    explicit LoopbackCollector(const std::string& folder = "collector") {
        std::string error;
        collector_ =
            backend::mountCollector(server_, freshDir(folder) / "collector.sqlite", &error);
        if (!collector_) std::fprintf(stderr, "bench: %s\n", error.c_str());
        server_.Post("/bare", [](const httplib::Request&, httplib::Response& response) {
            response.set_content(R"({"acknowledged":500})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackCollector() {
        server_.stop();
        thread_.join();
    }
    std::string url(const char* path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    // Members are destroyed in reverse order, so the collector goes before the server it is
    // mounted on, after the destructor body has joined the thread.
    httplib::Server server_;
    std::unique_ptr<backend::Collector> collector_;
    int port_ = 0;
    std::thread thread_;
};

LoopbackCollector& collector() {
    // Built on the first call and shared by both batch benchmarks, so they talk to the same
    // server.
    static LoopbackCollector server;
    return server;
}

// The body of a batch of 500 events as the client sends it: ids as the client makes them, from
// the time of logging (here one event a millisecond) and random bits. Without a generator they
// are all the same (for the bare POST, which stores nothing).
std::string batchBody(std::mt19937_64* ids = nullptr) {
    static std::int64_t loggedAtMs = 1'767'225'600'000;  // 2026-01-01
    std::string body = "{\"events\":[";
    for (size_t i = 0; i < kBatchEvents; ++i) {
        if (i) body += ',';
        const std::string id =
            ids ? engine::timeOrderedEventId(++loggedAtMs, (*ids)(),
                                             static_cast<std::uint16_t>((*ids)()))
                : std::string(32, 'a');
        body += "{\"id\":\"" + id + "\",\"seq\":" + std::to_string(i) +
                ",\"name\":\"OBJECT_FOUND\",\"params\":" +
                engine::paramsJson(objectFoundParams(static_cast<std::int64_t>(i))) + "}";
    }
    return body + "],\"userProperties\":{}}";
}

void BM_Floor_BarePostOfABatch(benchmark::State& state) {
    engine::HttpClient http;
    // Built once, outside the timing, since the floor is about sending the bytes and not about
    // producing them.
    const std::string body = batchBody();
    const auto us = timeEach(
        state, [] {},
        [&] {
            engine::HttpRequest request;
            request.method = engine::HttpMethod::Post;
            request.url = collector().url("/bare");
            request.body = body;
            http.request(request, [](const engine::HttpResponse&) {});
            http.poll(engine::PollMode::WaitForPending);
        });
    // Microseconds to milliseconds, the unit in which the batch benchmark compares.
    bareBatchMedianMs = percentile(us, 50) / 1000;
    state.counters["median_ms"] = bareBatchMedianMs;
    state.counters["body_bytes"] = static_cast<double>(body.size());
}

void BM_Client_BatchOf500ToCollector(benchmark::State& state) {
    engine::HttpClient http;
    engine::AnalyticsClient::Options options;
    options.outboxFile = freshDir("batch") / engine::AnalyticsOutbox::kFileName;
    options.url = collector().url("/collect");
    engine::AnalyticsClient client(http, options);
    std::int64_t i = 0;
    bool allAcknowledged = true;
    // Each round first puts 500 events in the outbox untimed, then times the flush alone. Over 40
    // rounds that makes 20000 events, and `i` runs on across the rounds.
    const auto us = timeEach(
        state,
        [&] {
            for (size_t n = 0; n < kBatchEvents; ++n)
                client.logEvent("OBJECT_FOUND", objectFoundParams(++i));
        },
        [&] { allAcknowledged &= client.flush(10); });
    // One failed flush leaves the flag false for good, and the outbox must end up empty, so
    // figures from incomplete batches are reported as an error.
    if (!allAcknowledged || client.outboxCount() != 0)
        state.SkipWithError("a batch was not acknowledged");
    state.counters["median_ms"] = percentile(us, 50) / 1000;
    state.counters["p99_ms"] = percentile(us, 99) / 1000;
    // Batch size over the median in seconds: a median of 10000 microseconds gives 500 / 0.01 =
    // 50000 events per second.
    state.counters["events_per_s"] = kBatchEvents / (percentile(us, 50) / 1e6);
    state.counters["median_vs_bare_post"] = percentile(us, 50) / 1000 / bareBatchMedianMs;
}

// Milliseconds of one POST of 500 new events, as the engine's client makes it.
double postMs(engine::HttpClient& http, const std::string& url, const std::string& body) {
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = url;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = body;
    int status = 0;
    const auto start = std::chrono::steady_clock::now();
    http.request(request, [&](const engine::HttpResponse& r) { status = r.status; });
    http.poll(engine::PollMode::WaitForPending);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    if (status != 200) std::fprintf(stderr, "bench: a POST was answered %d\n", status);
    return took.count();
}

double postAt1kMedianMs = 0;

// POSTs of 500 new events to hog-backend's collector already holding `stored` events: the
// median of those made while it holds from `stored` to `stored` + 10,000.
void BM_Collector_PostOf500(benchmark::State& state) {
    const auto stored = static_cast<size_t>(state.range(0));
    const auto folder = freshDir("growth-" + std::to_string(stored));
    std::filesystem::create_directories(folder / "store");
    hogtest::BackendProcess server(
        hogtest::backendBinary(),
        {"--store", (folder / "store").string(), "--db", (folder / "collector.sqlite").string()});
    const std::string url = server.url() + "/collect";
    engine::HttpClient http;
    std::mt19937_64 ids(stored);
    for (size_t n = 0; n < stored; n += kBatchEvents) postMs(http, url, batchBody(&ids));
    std::vector<double> ms;
    for (auto _ : state) {
        const std::string body = batchBody(&ids);
        const double took = postMs(http, url, body);
        state.SetIterationTime(took / 1000);
        ms.push_back(took);
    }
    std::sort(ms.begin(), ms.end());
    const double median = percentile(ms, 50);
    if (stored <= 1000) postAt1kMedianMs = median;
    state.counters["median_ms"] = median;
    state.counters["events_per_s"] = kBatchEvents / (median / 1000);
    if (postAt1kMedianMs > 0) state.counters["median_vs_at_1k"] = median / postAt1kMedianMs;
}

}  // namespace

BENCHMARK(BM_Collector_PostOf500)
    ->Arg(1000)
    ->Arg(100'000)
    ->Iterations(kBatches / 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_BareOneRowInsert)
    ->Iterations(kEvents)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Client_EventToOutboxCommit)
    ->Iterations(kEvents)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_BarePostOfABatch)
    ->Iterations(kBatches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Client_BatchOf500ToCollector)
    ->Iterations(kBatches)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // Keeps the engine's log lines from mixing with the benchmark output on the terminal.
    engine::Log::setStderr(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
