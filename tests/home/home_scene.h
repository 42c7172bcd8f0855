#pragma once
// The build's own scene 0 on a settable device (offline unless a test says otherwise), with
// helpers to reach its controllers and level entries.
#include <string>

#include "engine/services/settable_device.h"
#include "game/home/LevelSelector.h"
#include "game/home/MainMenu.h"
#include "game/home/SliderController.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {

class HomeSceneTest : public BuiltLevelHarness {
protected:
    static constexpr int kHomeBuildIndex = 0;

    void SetUp() override;
    void TearDown() override;

    // Loads scene 0 and runs its first frame.
    void openHome();
    // Past the tutorial and back from a level: the level list shows at once.
    void comeBackFromALevel();
    void goOnline();

    game::MainMenu* menu() const;
    game::SliderController* loading() const;
    game::LevelSelector* entry(int level) const;
    std::string activeScene() const;
    // Shown in the hierarchy, by object name.
    bool shown(std::string_view name) const;
    int pref(std::string_view key, int fallback = -1) const;

    engine::SettableDevice* device = nullptr;
};

}  // namespace hogtest
