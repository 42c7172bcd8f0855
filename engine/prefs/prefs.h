#pragma once
// The process-wide preferences store that game components reach directly. While no store is
// open, reads return their defaults and writes are dropped. Main thread only.
#include <cstdint>
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace engine {

class Prefs {
public:
    // Replaces any open store by the one in dataDir (see PrefsStore).
    static void open(const std::filesystem::path& dataDir);
    // Checkpoints and closes without saving.
    static void close();
    static bool isOpen();
    // The open store, or nullptr.
    static PrefsStore* store();

    static std::int32_t getInt(std::string_view key, std::int32_t def);
    static float getFloat(std::string_view key, float def);
    static std::string getString(std::string_view key, std::string_view def);
    static bool hasKey(std::string_view key);

    static void setInt(std::string_view key, std::int32_t value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // False when nothing is open or the changes could not be written.
    static bool save();
    static void checkpoint();
    // An empty object while nothing is open.
    static nlohmann::json toJson();
};

}  // namespace engine
