#include "engine/prefs/damaged_file.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <unordered_map>

#include "engine/prefs/pref_row.h"
#include "engine/prefs/sqlite_statement.h"

namespace engine {
namespace {

std::string utcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
    return text.data();
}

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
    return std::filesystem::path(path.string() + suffix);
}

bool anyExists(const std::filesystem::path& base) {
    std::error_code ec;
    return std::filesystem::exists(base, ec) ||
           std::filesystem::exists(withSuffix(base, "-wal"), ec) ||
           std::filesystem::exists(withSuffix(base, "-shm"), ec);
}

// A second damage within the same second gets "-2", "-3", ...
std::filesystem::path freeAsideName(const std::filesystem::path& path) {
    const std::string base = path.string() + ".damaged-" + utcTimestamp();
    std::filesystem::path candidate = base;
    for (int n = 2; anyExists(candidate); ++n) candidate = base + "-" + std::to_string(n);
    return candidate;
}

// A damaged tree can lead a scan through the same pages again and again; a real store holds a
// few thousand rows.
constexpr size_t kMaxSalvageSteps = 1'000'000;

// A row is known by its rowid and key together: a damaged page can repeat another row's rowid
// for a row of its own. Nothing for a row whose value does not fit its kind.
using RowsById = std::map<std::pair<std::int64_t, std::string>,
                          std::optional<std::pair<std::string, PrefValue>>>;

// Steps `sql` (rowid, key, kind, value) until the end, an error, or a loop: a damaged tree that
// leads the scan back over every row it has read without a new one. Returns the error, or
// nothing when no row was left.
std::optional<std::string> readRowsInto(sqlite3* db, std::string_view sql, RowsById& rows) {
    SqliteStatement scan(db, sql);
    if (!scan.valid()) return sqlite3_errmsg(db);
    std::set<RowsById::key_type> readHere;
    size_t repeatsInRow = 0;
    for (size_t steps = 0; steps < kMaxSalvageSteps; ++steps) {
        const int rc = scan.step();
        if (rc == SQLITE_DONE) return std::nullopt;
        if (rc != SQLITE_ROW) return sqlite3_errmsg(db);
        RowsById::key_type identity{scan.columnInt64(0), scan.columnText(1)};
        const bool again = !readHere.insert(identity).second;
        repeatsInRow = again ? repeatsInRow + 1 : 0;
        if (repeatsInRow > readHere.size()) return "the table leads back over rows already read";
        if (again) continue;
        auto [row, added] = rows.try_emplace(std::move(identity));
        if (!added) continue;
        if (auto value = decodePrefRow(scan, 1))
            row->second.emplace(scan.columnText(1), std::move(*value));
    }
    return "more than " + std::to_string(kMaxSalvageSteps) + " rows";
}

void keepLatestPerKey(RowsById& rows, SalvagedRows& salvaged) {
    std::unordered_map<std::string, size_t> indexOf;
    for (auto& [identity, row] : rows) {
        if (!row) {
            ++salvaged.unreadable;
            continue;
        }
        const auto [at, added] = indexOf.try_emplace(row->first, salvaged.values.size());
        if (added)
            salvaged.values.push_back(std::move(*row));
        else
            salvaged.values[at->second].second = std::move(row->second);
    }
}

}  // namespace

std::optional<std::filesystem::path> moveAsideDamaged(const std::filesystem::path& path,
                                                      std::string* error) {
    const std::filesystem::path aside = freeAsideName(path);
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        if (error) *error = ec.message();
        return std::nullopt;
    }
    for (const char* companion : {"-wal", "-shm"}) {
        const auto from = withSuffix(path, companion);
        // A stale log left next to a fresh database would be replayed into it.
        if (std::filesystem::exists(from, ec))
            std::filesystem::rename(from, withSuffix(aside, companion), ec);
        if (ec) {
            if (error)
                *error =
                    "moved " + aside.string() + " but not its " + companion + ": " + ec.message();
            return std::nullopt;
        }
    }
    return aside;
}

SalvagedRows salvageRows(sqlite3* db) {
    SalvagedRows salvaged;
    if (!db) return salvaged;
    // Lets SQLite read a file shorter than its header says.
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    const std::string rowsSql =
        "SELECT rowid, key, kind, value FROM prefs NOT INDEXED ORDER BY rowid";
    RowsById rows;
    // A scan from the end reaches the rows past a damaged page, and those a forward scan that
    // ended early on a damaged tree did not.
    if (auto stopped = readRowsInto(db, rowsSql, rows)) salvaged.stopped = *stopped;
    readRowsInto(db, rowsSql + " DESC", rows);
    keepLatestPerKey(rows, salvaged);
    return salvaged;
}

}  // namespace engine
