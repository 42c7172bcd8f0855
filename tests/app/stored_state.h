#pragma once
// What the tests of a player's progress set up and read back around a run of hog: keys written
// into the data folder's store as earlier runs would have left them (scene keys hold spaces,
// which set-pref does not take), and objects of a dump-scene file by name.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace hogtest {

inline void storeInts(const std::filesystem::path& dataDir,
                      const std::vector<std::pair<std::string, int>>& values) {
    std::filesystem::create_directories(dataDir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dataDir / "prefs.sqlite").c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES (?, 'int', ?)", -1, &insert,
                       nullptr);
    for (const auto& [key, value] : values) {
        sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, value);
        EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE) << key;
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The found-state key of an object of a list-objects file, in the scene named `scene`.
inline std::string foundKey(const std::string& scene, const nlohmann::json& object) {
    return scene + object["group"].get<std::string>() + std::to_string(object["index"].get<int>());
}

// Every object of the list found, all but those for which `keep` is true.
template <class Keep>
void storeFinds(const std::filesystem::path& dataDir, const std::string& scene,
                const nlohmann::json& objects, Keep keep) {
    std::vector<std::pair<std::string, int>> finds;
    for (const nlohmann::json& object : objects)
        if (!keep(object)) finds.emplace_back(foundKey(scene, object), 1);
    storeInts(dataDir, finds);
}

// The first object of that name in a list of dumped objects, depth first; null when none.
inline nlohmann::json dumpedObjectIn(const nlohmann::json& objects, const std::string& name) {
    for (const nlohmann::json& object : objects) {
        if (object.value("name", "") == name) return object;
        if (object.contains("children")) {
            nlohmann::json found = dumpedObjectIn(object["children"], name);
            if (!found.is_null()) return found;
        }
    }
    return nullptr;
}

// The first object of that name in a dump-scene file's scenes; "active" is its own flag.
inline nlohmann::json dumpedObject(const nlohmann::json& dump, const std::string& name) {
    for (const nlohmann::json& scene : dump["scenes"]) {
        nlohmann::json found = dumpedObjectIn(scene["objects"], name);
        if (!found.is_null()) return found;
    }
    return nullptr;
}

}  // namespace hogtest
