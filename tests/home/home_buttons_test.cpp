// The bottom bar: the tab tapped last is highlighted, a locked mode's tab shrinks when tapped
// and comes back.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/core/Toast.h"
#include "game/home/ButtonManager.h"
#include "game/home/ButtonScaler.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

class HomeButtonsTest : public HomeSceneTest {
protected:
    void SetUp() override {
        HomeSceneTest::SetUp();
        comeBackFromALevel();
        openHome();
    }
    engine::Color colour(std::string_view tab) const {
        return findComponent<engine::Image>(tab)->color;
    }
    void tap(std::string_view tab) { findComponent<engine::Button>(tab)->click(); }
};

TEST_F(HomeButtonsTest, OnlyTheTabTappedLastHasTheSelectedColour) {
    const auto* tabs = rt->findObjectOfType<game::ButtonManager>();
    EXPECT_EQ(colour("homeBtn"), tabs->selectedColor) << "the home tab is selected at start";
    tap("quickFireBtn");
    EXPECT_EQ(colour("quickFireBtn"), tabs->selectedColor);
    EXPECT_EQ(colour("homeBtn"), tabs->originalColorBlock);
    tap("homeBtn");
    EXPECT_EQ(colour("homeBtn"), tabs->selectedColor);
    EXPECT_EQ(colour("quickFireBtn"), tabs->originalColorBlock);
    EXPECT_EQ(colour("hardCoreBtn"), tabs->originalColorBlock);
}

// A locked mode's tab shrinks as it is pressed, says the mode is coming soon, then grows back
// while the home tab is selected again: the player is still on the level list.
TEST_F(HomeButtonsTest, ALockedModesTabShrinksSaysComingSoonAndGoesBackToNormal) {
    const auto* tabs = rt->findObjectOfType<game::ButtonManager>();
    tap("hardCoreBtn");
    EXPECT_TRUE(engine::Log::contains("LOCKED_MODE 3"));
    EXPECT_EQ(game::Toast::instance->shownText(), "This mode is coming soon.");
    step(6);
    const float midway = find("hardCoreBtn")->localScale().x;
    EXPECT_GT(midway, 0.75f);
    EXPECT_LT(midway, 1);
    stepSeconds(0.2f);
    EXPECT_FLOAT_EQ(find("hardCoreBtn")->localScale().x, 0.75f);
    stepSeconds(1);
    EXPECT_FLOAT_EQ(find("hardCoreBtn")->localScale().x, 1);
    EXPECT_EQ(colour("homeBtn"), tabs->selectedColor);
    EXPECT_EQ(colour("hardCoreBtn"), tabs->originalColorBlock);
}

TEST_F(HomeButtonsTest, AScaleChangeOfNoDurationSetsTheTargetAtOnce) {
    auto* scaler = findComponent<game::ButtonScaler>("quickFireBtn");
    scaler->animationDuration = 0;
    scaler->OnButtonClick();
    EXPECT_FLOAT_EQ(find("quickFireBtn")->localScale().x, 0.75f);
}

}  // namespace
}  // namespace hogtest
