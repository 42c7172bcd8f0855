/*
 * Builds a fresh engine context and runtime for each test, loads scenes from JSON text and
 * advances them by frames of fixed length, so no real time has to pass. SetUp calls the virtual
 * installModules, which lets a derived harness choose the modules before the runtime is made.
 */
#include "tests/support/scene_harness.h"

#include <random>

#include "engine/modules.h"

namespace hogtest {

void SceneHarness::SetUp() {
    engine::Log::setStderr(false);
    engine::Log::clear();
    engineContext = std::make_unique<engine::Context>();
    installModules(*engineContext);
    rt = std::make_unique<engine::Runtime>();
}

void SceneHarness::installModules(engine::Context& c) {
    engine::installEngineModules(c);
}

void SceneHarness::TearDown() {
    // The runtime goes before the context it was created after.
    rt.reset();
    engineContext.reset();
    if (!temp_.empty()) std::filesystem::remove_all(temp_);
}

void SceneHarness::loadScenes(const std::vector<std::string>& scenes) {
    std::vector<engine::BuildEntry> build;
    // Each loader keeps its own copy of text and path, since it outlives this loop. Scene 0 is
    // loaded at once; the others wait under their index.
    for (size_t i = 0; i < scenes.size(); ++i) {
        std::string text = scenes[i];
        std::string path = "Scenes/Test" + std::to_string(i);
        build.push_back({path, [text, path] {
                             return std::optional<engine::SceneSource>(
                                 engine::SceneSource{path, text, nullptr});
                         }});
    }
    rt->scenes().setBuildList(std::move(build));
    ASSERT_TRUE(rt->scenes().loadSceneNow(0))
        << (engine::Log::entries().empty() ? std::string("no log")
                                           : engine::Log::entries().back().message);
}

void SceneHarness::step(int frames) {
    for (int i = 0; i < frames; ++i) rt->frame(kStep);
}

void SceneHarness::stepSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame: a quotient of 29.9998 gives 30, not 29.
    step(static_cast<int>(seconds / kStep + 0.5f));
}

const std::filesystem::path& SceneHarness::tempDir() {
    // Made on first use, so a test that needs no files leaves no folder.
    if (temp_.empty()) {
        std::random_device rd;
        temp_ = std::filesystem::temp_directory_path() / ("hogtest-" + std::to_string(rd()));
        std::filesystem::create_directories(temp_);
    }
    return temp_;
}

// Both arguments go in unescaped, so objectsJson must be a JSON array, such as "[]".
std::string sceneWith(const std::string& objectsJson, const std::string& name) {
    return "{\"name\":\"" + name + "\",\"objects\":" + objectsJson + "}";
}

}  // namespace hogtest
