#pragma once
// The built scenes with a reachable device and the first level's tutorial done, so its overlays
// leave the HUD alone: where the ad controller's tests run.
#include <fstream>
#include <memory>
#include <string>

#include "engine/prefs/prefs.h"
#include "engine/services/settable_device.h"
#include "engine/services/settings.h"
#include "game/core/Keys.h"
#include "tests/support/built_level_harness.h"

namespace hogtest {

class AdScene : public BuiltLevelHarness {
protected:
    void SetUp() override {
        BuiltLevelHarness::SetUp();
        auto owned = std::make_unique<engine::SettableDevice>();
        device = owned.get();
        device->facts.reachability = engine::Reachability::ViaLocalArea;
        engine::setDevice(std::move(owned));
        engine::Prefs::setInt(game::keys::StandardModeOnBoarding, 1);
    }
    void TearDown() override {
        engine::Settings::resetToDefaults();
        BuiltLevelHarness::TearDown();
    }
    void useSettings(const std::string& text) {
        const auto file = tempDir() / "settings.json";
        std::ofstream(file) << text;
        std::string error;
        ASSERT_TRUE(engine::Settings::load(file, &error)) << error;
    }

    engine::SettableDevice* device = nullptr;
};

}  // namespace hogtest
