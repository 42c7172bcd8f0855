// The preferences store's save against its floors: the same 20-key transaction written by hand
// on a raw connection, on the disk in the store's mode (WAL, synchronous=NORMAL, no automatic
// checkpoint) and on an in-memory database. Also the save after the game rewrote values it already
// held (no commit), the save that commits each key on its own, and the stalls of SQLite's automatic
// checkpoint that the store avoids. And what the integrity check at open costs on a store of a
// realistic size, against the quicker check that misses index damage, and the whole open.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"

namespace {

constexpr int kSaves = 10000;
constexpr int kKeys = 20;

struct Percentiles {
    double medianUs = 0;
    double p99Us = 0;
    double maxUs = 0;
    int over1ms = 0;
};

Percentiles floorResult;
Percentiles diskFloorResult;
Percentiles storeResult;
Percentiles unchangedResult;
double quickCheckUs = 0;
double integrityCheckUs = 0;
double storeOpenUs = 0;

const std::vector<std::string>& keys() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (int k = 0; k < kKeys; ++k) out.push_back("MAP_OBJECTS_IN_MAP" + std::to_string(k));
        return out;
    }();
    return names;
}

// A fresh folder on the build's disk: the temp folder may be a RAM disk.
std::filesystem::path freshDir(const std::string& name) {
    const auto dir = std::filesystem::path(HOG_BUILD_DIR) / "bench-prefs" / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// Times `save` once per iteration; `prepare` runs outside the timing.
Percentiles timeSaves(benchmark::State& state, const std::function<void(int)>& prepare,
                      const std::function<void()>& save) {
    std::vector<double> us;
    us.reserve(kSaves);
    int round = 0;
    for (auto _ : state) {
        prepare(++round);
        const auto start = std::chrono::steady_clock::now();
        save();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        us.push_back(took.count() * 1e6);
    }
    std::sort(us.begin(), us.end());
    Percentiles p;
    p.medianUs = us[us.size() / 2];
    p.p99Us = us[us.size() * 99 / 100];
    p.maxUs = us.back();
    p.over1ms = static_cast<int>(us.end() - std::upper_bound(us.begin(), us.end(), 1000.0));
    state.counters["median_us"] = p.medianUs;
    state.counters["p99_us"] = p.p99Us;
    state.counters["max_us"] = p.maxUs;
    state.counters["saves_over_1ms"] = p.over1ms;
    return p;
}

// The store's transaction written by hand on a raw connection.
class RawTransaction {
public:
    RawTransaction(const std::string& path, const std::vector<const char*>& pragmas) {
        sqlite3_open(path.c_str(), &db_);
        for (const char* pragma : pragmas) sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT, value)", nullptr,
                     nullptr, nullptr);
        sqlite3_prepare_v2(
            db_,
            "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key) "
            "DO UPDATE SET kind = excluded.kind, value = excluded.value",
            -1, &upsert_, nullptr);
        sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr);
        sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr);
    }
    ~RawTransaction() {
        for (auto* statement : {upsert_, begin_, commit_}) sqlite3_finalize(statement);
        sqlite3_close(db_);
    }
    void save(int value) {
        step(begin_);
        for (const auto& key : keys()) {
            sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            sqlite3_bind_text(upsert_, 2, "int", 3, SQLITE_STATIC);
            sqlite3_bind_int(upsert_, 3, value);
            step(upsert_);
        }
        step(commit_);
    }

private:
    static void step(sqlite3_stmt* statement) {
        if (sqlite3_step(statement) != SQLITE_DONE) std::fprintf(stderr, "bench: step failed\n");
        sqlite3_reset(statement);
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
};

void BM_Floor_InMemory20Keys(benchmark::State& state) {
    RawTransaction db(":memory:", {});
    db.save(0);
    int value = 0;
    floorResult = timeSaves(
        state, [&](int round) { value = round; }, [&] { db.save(value); });
}

void BM_Floor_OnDiskWal20Keys(benchmark::State& state) {
    RawTransaction db(
        (freshDir("floor") / "prefs.sqlite").string(),
        {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL", "PRAGMA wal_autocheckpoint=0"});
    db.save(0);
    int value = 0;
    diskFloorResult = timeSaves(
        state, [&](int round) { value = round; }, [&] { db.save(value); });
}

void BM_Store_Save20Keys(benchmark::State& state) {
    engine::PrefsStore store(freshDir("store"));
    auto setAll = [&](int round) {
        for (const auto& key : keys()) store.setInt(key, round);
    };
    setAll(0);
    store.save();
    storeResult = timeSaves(state, setAll, [&] { store.save(); });
    state.counters["p99_vs_memory_floor"] = storeResult.p99Us / floorResult.p99Us;
    state.counters["p99_vs_disk_floor"] = storeResult.p99Us / diskFloorResult.p99Us;
}

// The game rewrites flags it already holds and saves every frame.
void BM_Store_SaveAfterUnchangedWrites20Keys(benchmark::State& state) {
    const auto dir = freshDir("unchanged");
    engine::PrefsStore store(dir);
    auto setAll = [&](int) {
        for (const auto& key : keys()) store.setInt(key, 1);
    };
    setAll(0);
    store.save();
    const auto logBefore = std::filesystem::file_size(dir / "prefs.sqlite-wal");
    unchangedResult = timeSaves(state, setAll, [&] { store.save(); });
    // Every commit appends to the log.
    state.counters["log_bytes_written"] =
        static_cast<double>(std::filesystem::file_size(dir / "prefs.sqlite-wal") - logBefore);
    state.counters["median_vs_changed"] = unchangedResult.medianUs / storeResult.medianUs;
}

void BM_Store_CommitEachKeyOnItsOwn(benchmark::State& state) {
    engine::PrefsStore store(freshDir("each"));
    int value = 0;
    timeSaves(
        state, [&](int round) { value = round; },
        [&] {
            for (const auto& key : keys()) {
                store.setInt(key, value);
                store.save();
            }
        });
}

// What the store would pay with SQLite's automatic checkpoint inside the commit.
void BM_AutoCheckpoint_Save20Keys(benchmark::State& state) {
    RawTransaction db((freshDir("auto") / "prefs.sqlite").string(),
                      {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"});
    db.save(0);
    int value = 0;
    timeSaves(
        state, [&](int round) { value = round; }, [&] { db.save(value); });
}

// A few hundred keys, as a player's store holds after some levels: found objects, counters and
// a few texts of JSON.
const std::filesystem::path& realisticStore() {
    static const std::filesystem::path dir = [] {
        const auto made = freshDir("open");
        engine::PrefsStore store(made);
        for (int i = 0; i < 200; ++i)
            store.setInt("Level " + std::to_string(i / 20) + "Objects" + std::to_string(i), 1);
        for (int i = 0; i < 50; ++i) store.setFloat("DayLength" + std::to_string(i), 61.5f + i);
        for (int i = 0; i < 50; ++i)
            store.setString("objsByCompass" + std::to_string(i),
                            R"({"id1":4,"id2":0,"id3":7,"tally":"12 of 40","time":"00:12:31"})");
        store.save();
        return made;
    }();
    return dir;
}

// The mean wall time of `work` in microseconds.
double meanUs(benchmark::State& state, const std::function<void()>& work) {
    double totalUs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        work();
        totalUs +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
    }
    return totalUs / static_cast<double>(state.iterations());
}

// One connection; after the first run its page cache holds the file's 20-odd pages, which at a
// start come from the system's cache at little cost.
void runCheck(const char* pragma) {
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        const auto file = realisticStore() / engine::PrefsStore::kFileName;
        sqlite3_open_v2(file.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
        return opened;
    }();
    if (sqlite3_exec(db, pragma, nullptr, nullptr, nullptr) != SQLITE_OK)
        std::fprintf(stderr, "bench: %s failed\n", pragma);
}

void BM_Check_Quick_300Keys(benchmark::State& state) {
    quickCheckUs = meanUs(state, [] { runCheck("PRAGMA quick_check"); });
}

void BM_Check_Integrity_300Keys(benchmark::State& state) {
    integrityCheckUs = meanUs(state, [] { runCheck("PRAGMA integrity_check(1)"); });
    state.counters["vs_quick_check"] = integrityCheckUs / quickCheckUs;
}

void BM_Open_Store_300Keys(benchmark::State& state) {
    storeOpenUs = meanUs(state, [] { engine::PrefsStore store(realisticStore()); });
}

BENCHMARK(BM_Floor_InMemory20Keys)
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor_OnDiskWal20Keys)
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Store_Save20Keys)->Iterations(kSaves)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Store_SaveAfterUnchangedWrites20Keys)
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Store_CommitEachKeyOnItsOwn)
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AutoCheckpoint_Save20Keys)
    ->Iterations(kSaves)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Check_Quick_300Keys)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Check_Integrity_300Keys)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Open_Store_300Keys)->Iterations(500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderr(false);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (floorResult.p99Us > 0 && diskFloorResult.p99Us > 0 && storeResult.p99Us > 0)
        std::printf(
            "save of %d keys, p99 store/on-disk floor: %.2f, store/in-memory floor: %.2f; store "
            "saves over 1 ms: %d of %d\n",
            kKeys, storeResult.p99Us / diskFloorResult.p99Us, storeResult.p99Us / floorResult.p99Us,
            storeResult.over1ms, kSaves);
    if (storeResult.medianUs > 0 && unchangedResult.medianUs > 0)
        std::printf(
            "save after rewriting %d unchanged keys / save of %d changed keys, median: %.4f\n",
            kKeys, kKeys, unchangedResult.medianUs / storeResult.medianUs);
    if (integrityCheckUs > 0)
        std::printf(
            "300-key store: integrity_check %.0f us, quick_check %.0f us (ratio %.2f); the "
            "store's whole open and close %.0f us\n",
            integrityCheckUs, quickCheckUs, integrityCheckUs / quickCheckUs, storeOpenUs);
    return 0;
}
