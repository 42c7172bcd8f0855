#pragma once
// Runs the real `hog` binary in a temporary folder and collects what it printed and logged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace hogtest {

// How many hidden objects the built-in level 1 holds.
inline constexpr int kLevelOneObjects = 60;

struct HogRun {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::string log;     // the --log file, when the run wrote one
};

class HogProcessTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path dataDir() const { return dir_ / "data"; }
    std::filesystem::path write(const std::string& name, const std::string& text) const;
    std::string read(const std::string& name) const;

    // hog with these arguments, run in `workDir` (default: the temporary folder), under `env`
    // (words for env(1), such as "-u DISPLAY"); SIGKILLed after `killAfterSeconds` when that is
    // above 0 and the run has not ended by then.
    HogRun run(const std::vector<std::string>& args, const std::filesystem::path& workDir = {},
               const std::string& env = "", double killAfterSeconds = 0);
    // hog --headless with the script text, the scene (default: a small scene file) and the
    // temporary data folder and log.
    HogRun runScript(const std::string& script, std::vector<std::string> extraArgs = {});

private:
    std::filesystem::path dir_;
};

// A scene file text: objects "Parent" (with a child "Child") and an inactive "Sleeper", each with
// a StepLogger.
std::string lifecycleSceneText();

}  // namespace hogtest
