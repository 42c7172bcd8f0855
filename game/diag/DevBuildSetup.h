#pragma once
// Helpers of a development build: two buttons, one opening the ad mediation debugger and one
// adding 100 to each booster count. The buttons are made only when the setting devBuild is
// true, so a release build carries none.
#include "engine/scene/component.h"

namespace game {

class DevBuildSetup : public engine::Component {
public:
    static constexpr int kBoosterGift = 100;

    void ApplovinDebug();
    // Each booster's stored count (absent reads 0) plus kBoosterGift; the store is not saved.
    void IncreaseBoosters();

    static bool developmentBuild();

    void start() override;
    void reflect(engine::Fields&) override {}

private:
    void addButton(const char* name, const char* label, float top, void (DevBuildSetup::*call)());
};

}  // namespace game
