#pragma once
// The runtime's log: three levels, literal messages. Every line goes to the sinks (stderr by
// default, a file with --log) and to a capture list that tests read back.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void info(std::string_view message) { write(LogLevel::Info, message); }
    static void warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void error(std::string_view message) { write(LogLevel::Error, message); }
    static void write(LogLevel level, std::string_view message);
    // An error that a per-frame check would repeat: logged the first time in each context.
    static void errorOnce(std::string_view message);

    // Lines are appended to this file as "[info] message" (empty path: no file).
    static bool openFile(const std::string& path);
    static void closeFile();
    static void setStderr(bool on);

    // Captured entries since the last clear(); tests inspect them.
    static const std::vector<LogEntry>& entries();
    static void clear();
    static bool contains(std::string_view message, LogLevel level);
    static bool contains(std::string_view message);
};

const char* toString(LogLevel level);

}  // namespace engine
