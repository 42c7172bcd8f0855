#pragma once
// What the level HUD asks of the cloud component: the level downloads around the current level,
// and the level-complete panel from the downloaded templates. A part of the level's UIManager.
namespace engine {
class GameObject;
}

namespace game {

class UIManager;

class HudCloudHooks {
public:
    explicit HudCloudHooks(UIManager& hud) : hud_(hud) {}

    // The session's properties, and the downloads once the tutorial is done and the cloud data
    // are loaded.
    void start();
    // Once per visit, as soon as the cloud data are loaded; without the archive the panel of the
    // HUD's own file stays.
    void loadDownloadedCompletionPanel();

private:
    static void replaceBuiltInPanel(engine::GameObject& builtIn, engine::GameObject& panel);

    UIManager& hud_;
};

}  // namespace game
