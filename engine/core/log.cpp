#include "engine/core/log.h"

#include "engine/core/context.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <string>

namespace engine {
namespace {
// The one log of the process, outside any context: worker threads (a background scene parse)
// log while the main thread may switch contexts, a context's states may log while it drops
// them, and the sinks (stderr, the --log file) are the process's. Tests clear its capture list.
struct LogState {
    std::mutex mutex;
    std::vector<LogEntry> entries;
    std::FILE* file = nullptr;
    bool toStderr = true;
};
LogState& logState() {
    static LogState s;
    return s;
}
// Bounds the capture list in long runs; tests clear it far sooner.
constexpr size_t kMaxCaptured = 100000;
}  // namespace

const char* toString(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

void Log::errorOnce(std::string_view message) {
    struct Logged {
        // std::less<> lets the set be searched with a string_view, so a repeated message builds no
        // string.
        std::set<std::string, std::less<>> messages;
    };
    auto& logged = Context::current().get<Logged>().messages;
    if (logged.contains(message)) return;
    logged.emplace(message);
    error(message);
}

void Log::write(LogLevel level, std::string_view message) {
    auto& s = logState();
    std::lock_guard lock(s.mutex);
    if (s.entries.size() >= kMaxCaptured)
        s.entries.erase(s.entries.begin(), s.entries.begin() + kMaxCaptured / 2);
    s.entries.push_back({level, std::string(message)});
    const int len = static_cast<int>(message.size());
    if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", toString(level), len, message.data());
    if (s.file) {
        std::fprintf(s.file, "[%s] %.*s\n", toString(level), len, message.data());
        std::fflush(s.file);
    }
}

bool Log::openFile(const std::string& path) {
    auto& s = logState();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "w");
    return path.empty() || s.file != nullptr;
}

void Log::closeFile() {
    // openFile takes the mutex itself, and it is not recursive, so it must not be locked here.
    openFile("");
}

void Log::setStderr(bool on) {
    std::lock_guard lock(logState().mutex);
    logState().toStderr = on;
}

const std::vector<LogEntry>& Log::entries() {
    return logState().entries;
}

void Log::clear() {
    std::lock_guard lock(logState().mutex);
    logState().entries.clear();
}

bool Log::contains(std::string_view message, LogLevel level) {
    std::lock_guard lock(logState().mutex);
    for (const auto& e : logState().entries)
        if (e.level == level && e.message == message) return true;
    return false;
}

bool Log::contains(std::string_view message) {
    std::lock_guard lock(logState().mutex);
    for (const auto& e : logState().entries)
        if (e.message == message) return true;
    return false;
}

}  // namespace engine
