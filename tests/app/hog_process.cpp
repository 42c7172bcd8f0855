/*
 * Runs the hog binary through the shell and gathers its exit code, printed output and log for the
 * tests. Each test gets a fresh folder in SetUp(), and every helper works inside it until
 * TearDown() deletes it. runScript() writes the script and, if needed, a scene there, then hands
 * the full argument list to run(), which builds one command line, waits for it to end and reads
 * the resulting files back.
 */
#include "tests/app/hog_process.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

namespace hogtest {
namespace {

// Within single quotes the shell expands nothing. A quote in the text closes the string, adds an
// escaped quote and reopens it: it's becomes 'it'\''s'.
std::string quoted(const std::string& arg) {
    std::string out = "'";
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string slurp(const std::filesystem::path& file) {
    // A file that cannot be opened yields an empty string. Binary mode keeps PNG bytes unchanged.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

void HogProcessTest::SetUp() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("hog-app-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
}

void HogProcessTest::TearDown() {
    std::filesystem::remove_all(dir_);
}

std::filesystem::path HogProcessTest::write(const std::string& name,
                                            const std::string& text) const {
    auto path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before hog
    // starts.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

std::string HogProcessTest::read(const std::string& name) const {
    return slurp(dir_ / name);
}

HogRun HogProcessTest::run(const std::vector<std::string>& args,
                           const std::filesystem::path& workDir, const std::string& env,
                           double killAfterSeconds) {
    const auto outputFile = dir_ / "output.txt";
    const std::string killer =
        killAfterSeconds > 0 ? "timeout -s KILL " + std::to_string(killAfterSeconds) + " " : "";
    // `env` stays unquoted so that the shell splits it into words.
    std::string command = "cd " + quoted((workDir.empty() ? dir_ : workDir).string()) + " && env " +
                          env + " " + killer + quoted(HOG_BINARY);
    for (const auto& arg : args) command += " " + quoted(arg);
    command += " >" + quoted(outputFile.string()) + " 2>&1";
    // system() returns a wait status, not the exit code, so it is decoded below; -1 stands for a
    // shell that did not exit normally.
    int status = std::system(command.c_str());
    HogRun result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.output = slurp(outputFile);
    result.log = slurp(dir_ / "hog.log");
    return result;
}

HogRun HogProcessTest::runScript(const std::string& script, std::vector<std::string> extraArgs) {
    write("run.script", script);
    std::vector<std::string> args = {"--headless",
                                     "--data",
                                     dataDir().string(),
                                     "--script",
                                     (dir_ / "run.script").string(),
                                     "--log",
                                     (dir_ / "hog.log").string()};
    bool hasScene = false;
    // Only a separate "--scene" argument counts as a scene choice.
    for (const auto& a : extraArgs) hasScene = hasScene || a == "--scene";
    if (!hasScene) {
        args.push_back("--scene");
        args.push_back(write("scene.json", lifecycleSceneText()).string());
    }
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return run(args);
}

// Tests rely on these names, the position and the two top-level objects.
std::string lifecycleSceneText() {
    return R"({"name": "Lifecycle", "objects": [
        {"name": "Parent", "position": [1, 2],
         "components": [{"type": "StepLogger", "framesToLog": 2}],
         "children": [{"name": "Child", "components": [{"type": "StepLogger"}]}]},
        {"name": "Sleeper", "active": false, "components": [{"type": "StepLogger"}]}]})";
}

}  // namespace hogtest
