#pragma once
// What both loops share: the context with every module installed, the log file, the data
// folder, the settings, the preferences store, the runtime with the built-in scenes and the
// archives' scenes, and the first scene.
#include <memory>

#include "app/modules.h"
#include "app/options.h"
#include "engine/scene/runtime.h"

namespace app {

class GameSession {
public:
    GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    // False, with the reason logged as an error, when the game cannot start.
    bool start(const Options& options);
    engine::Runtime& runtime() { return *runtime_; }
    // The game quits: tears the scenes down (their onDestroy may still write the store), then
    // saves the store and checkpoints it. Runs once; the destructor calls it.
    void finish();

private:
    bool openDataFolder(const Options& options);
    bool loadSettings(const Options& options);
    bool checkAdSettings();
    void makeRuntime(const Options& options);

    GameContext context_;  // first member: made before and dropped after all the others
    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Runtime> runtime_;
    bool finished_ = false;
};

}  // namespace app
