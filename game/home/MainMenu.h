#pragma once
// The home scene's controller: prepares the scene each time it starts, keeps the home music at
// the volume the settings ask for, skips the loading screen after a level, and opens levels:
// built in, from a loaded archive, or by starting its download.
#include <memory>

#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "game/cloud/HomeMenuLink.h"

namespace engine {
class AudioSource;
class Button;
class Text;
}  // namespace engine

namespace game {

class MainMenu : public engine::Component, public FirebaseMgr::HomeMenuLink {
public:
    static constexpr float kOpenDelaySeconds = 0.6f;  // the cloud cover shows this long first

    engine::Ref<engine::GameObject> loadingUI;
    engine::Ref<engine::GameObject> mainMenuUI;
    engine::Ref<engine::GameObject> cloudObj;
    engine::Ref<engine::AudioSource> bgm;  // the first audio player of the scene
    engine::Ref<engine::Button> homeBtn;
    engine::Ref<engine::Text> coins;
    bool isLoading = false;
    std::shared_ptr<engine::AsyncLoad> asyncLoad;

    void reflect(engine::Fields& f) override;
    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void LoadLevel(int buildIndex) override;
    void showCloudTransition() override;
    void ReplayLevel(int LevelNo);
    void OpenLevel();
    void OpenLoadScene();
    void Play();
    void LoadAsyncScene();
    void LoadScene(int sceneName);
    static bool Is_Internet_Available();
    // Opening the level would start its download: it is not built in and its archive is not
    // loaded in this run (false when there is no cloud component to ask).
    static bool needsDownload(int level);

private:
    // Each true when the level's scene is on its way (it loads after the cloud cover), false
    // when it is locked, downloading, waiting for a network or cannot be opened.
    bool requestLevel(int buildIndex);
    bool openSelectedLevel();
    bool openDownloadedLevel(int level);
    engine::Routine reportLoadProgress(std::shared_ptr<engine::AsyncLoad> load);
};

}  // namespace game
