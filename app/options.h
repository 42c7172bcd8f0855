#pragma once
// The command line of `hog`.
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    bool help = false;
    std::string dataDir;       // "" until defaulted: the user's data folder
    std::string resourcesDir;  // "" until defaulted: <exe dir>/content/builtin
    std::string scriptFile;
    std::string logFile;
    std::string scene;  // build index or scene path or scene file; "" opens scene 0
    std::string configFile;
    std::string checkArchive;  // set: check that archive and exit
    int width = 1280;          // pixels of the game's view
    int height = 720;
    std::optional<uint32_t> seed;    // of the random numbers; unset: fixed headless, else random
    std::optional<double> clockUtc;  // seconds since 1970 the UTC clock starts at; unset: host's
};

struct ParsedOptions {
    std::optional<Options> options;
    std::string error;  // set when options is empty
};

ParsedOptions parseOptions(std::span<const char* const> args);
const char* usageText();

}  // namespace app
