#pragma once
// The game's own built-in scenes in a context of every module, with a store in a temporary
// folder: what the level benches open and run.
#include <chrono>
#include <filesystem>
#include <random>
#include <string>

#include "app/builtin_scenes.h"
#include "app/modules.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/runtime.h"

namespace bench {

inline constexpr float kFrame = 1.0f / 60;  // seconds
inline constexpr int kHome = 0;             // the smallest built-in scene
inline constexpr int kLevelOne = 1;

class BuiltScenes {
public:
    BuiltScenes()
        : dir_(std::filesystem::temp_directory_path() /
               ("hog-bench-" + std::to_string(std::random_device{}()))) {
        engine::Log::setStderr(false);
        engine::Prefs::open(dir_);
        runtime_.scenes().setBuildList(
            app::readBuildList(std::filesystem::path(HOG_BUILD_DIR) / "content" / "builtin"));
    }
    ~BuiltScenes() {
        engine::Prefs::close();
        std::filesystem::remove_all(dir_);
    }
    BuiltScenes(const BuiltScenes&) = delete;
    BuiltScenes& operator=(const BuiltScenes&) = delete;

    // Opens a scene on an empty store and runs the frames that settle it; false when the
    // scene is not built.
    bool open(int buildIndex) {
        engine::Prefs::deleteAll();
        const bool ok = runtime_.scenes().loadSceneNow(buildIndex);
        for (int i = 0; i < 3; ++i) frame();
        return ok;
    }
    void frame() { runtime_.frame(kFrame); }
    // One frame; its wall-clock seconds.
    double timedFrame() {
        const auto begin = std::chrono::steady_clock::now();
        frame();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    engine::Runtime& runtime() { return runtime_; }

private:
    std::filesystem::path dir_;
    app::GameContext context_;  // before the runtime, which installs the context's modules
    engine::Runtime runtime_;
};

}  // namespace bench
