#pragma once
// hog-backend's command line.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hogbackend {

// Misbehaviours for tests of the client's error paths.
enum class Fault {
    None,
    Down,          // every answer is 503
    Slow,          // every answer waits --delay seconds first
    ServerErrors,  // every answer is 500
    HeadLies,      // a HEAD under /storage/ gives a Content-Length one byte too large
    Truncated,     // a GET under /storage/ sends half the file, then closes the connection
    UrlFault,      // a download-URL request (a /storage/ path with the query "url") is a 500
};

struct BackendOptions {
    std::filesystem::path store;
    std::string host = "127.0.0.1";
    int port = 8080;                     // 0: any free port
    std::filesystem::path remoteConfig;  // empty: the configuration is "{}"
    std::string country = "US";
    Fault fault = Fault::None;
    double delaySeconds = 5;
    int healthFailures = 0;       // the first this many /health requests answer 503
    int maxPollWaitSeconds = 30;  // the longest `wait` a /messages poll may ask for
    std::string database;  // the collector's file or postgresql:// URI; empty: a temporary file
    std::filesystem::path adminTokenFile;  // empty: the operator's routes are open (loopback)
    std::filesystem::path dashboardDir;    // empty: beside the program
    std::filesystem::path chartJs = "/usr/share/javascript/chart.js/chart.min.js";
};

extern const char* const kUsage;

// True for an address only this machine reaches (127.0.0.0/8, ::1, localhost).
bool isLoopbackHost(const std::string& host);

// The operator's token read from `file` (one line; surrounding white space dropped) into *token;
// false with *error set when it cannot be read or is too short to be a secret.
bool readAdminToken(const std::filesystem::path& file, std::string* token, std::string* error);

// The options, or nothing with *error set (and *help true for --help).
std::optional<BackendOptions> parseOptions(const std::vector<std::string>& args, bool* help,
                                           std::string* error);

}  // namespace hogbackend
