#pragma once
// A small level scene for the tests of hidden objects, groups and taps, laid out as the levels
// are: a camera at the origin over a 32 x 18 background, a screen-space HUD whose tray shows
// four cards at rest, the save system, and hidden objects of 0.4 x 0.4 units (a 0.2 circle
// collider on layer 8). Its pictures come from memory.
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs.h"
#include "engine/scene/asset_source.h"
#include "engine/ui/text.h"
#include "game/level/HiddenObjects.h"
#include "game/level/Item.h"
#include "game/level/SaveSystem.h"
#include "game/level/UIManager.h"
#include "tests/support/game_scene_harness.h"

namespace hogtest {

constexpr int kObjectLayer = 8;
constexpr int kIgnoredLayer = 9;
constexpr float kObjectRadius = 0.2f;

// Pictures of one flat colour, made on request by size.
class MemoryAssets final : public engine::AssetSource {
public:
    void addPicture(const std::string& name, int width, int height);
    std::shared_ptr<const engine::Bitmap> picture(std::string_view name) override;
    std::optional<std::string> text(std::string_view name) override;
    std::string label() const override { return "test pictures"; }

private:
    std::map<std::string, std::shared_ptr<const engine::Bitmap>, std::less<>> pictures_;
};

struct PlacedObject {
    std::string group;
    engine::Vec2 position;
};

class LevelScene {
public:
    LevelScene(std::vector<std::string> groups, std::vector<PlacedObject> objects)
        : groups_(std::move(groups)), objects_(std::move(objects)) {}

    // An extra root object.
    LevelScene& with(nlohmann::json object) {
        extraObjects_.push_back(std::move(object));
        return *this;
    }
    // Adds the tap handler, the game manager and the camera controller; fields override the tap
    // handler's.
    LevelScene& tapHandler(nlohmann::json fields = nlohmann::json::object());
    // Fields that override the camera controller's (with the tap handler).
    LevelScene& cameraFields(nlohmann::json fields) {
        cameraFields_ = std::move(fields);
        return *this;
    }

    std::string text(const std::string& sceneName = "Level 2") const;

private:
    nlohmann::json camera() const;
    nlohmann::json systems() const;
    nlohmann::json canvas() const;
    nlohmann::json tray() const;
    nlohmann::json card(size_t index) const;
    nlohmann::json bubble() const;
    nlohmann::json hiddenObject(size_t index) const;

    std::vector<std::string> groups_;
    std::vector<PlacedObject> objects_;
    std::vector<nlohmann::json> extraObjects_;
    bool tapHandler_ = false;
    nlohmann::json tapFields_;
    nlohmann::json cameraFields_ = nlohmann::json::object();
};

// A harness with a preferences store in its temp folder and the pictures of LevelScene.
class LevelTest : public GameSceneHarness {
protected:
    void SetUp() override;

    void loadLevel(const LevelScene& scene, const std::string& sceneName = "Level 2");
    game::Item* card(const std::string& group) const {
        return findComponent<game::Item>(group + " Card");
    }
    std::string cardText(const std::string& group) const;
    // Hidden objects still in the scene.
    size_t objectsLeft() const;
    game::UIManager& hud() const { return *game::UIManager::instance; }
    bool found(const std::string& group, const std::string& index,
               const std::string& scene = "Level 2") const;

    std::shared_ptr<MemoryAssets> assets = std::make_shared<MemoryAssets>();
};

}  // namespace hogtest
