/*
 * Shared ground for the home scene tests: it puts a settable device in place, opens scene 0 and
 * looks up its parts. A test first writes stored values, goes online or calls comeBackFromALevel,
 * and then calls openHome, which loads the scene and runs one frame. The lookups search the
 * running scene on each call, so they stay valid after a scene change.
 */
#include "tests/home/home_scene.h"

#include <memory>

#include "engine/prefs/prefs.h"
#include "game/core/Keys.h"

namespace hogtest {

void HomeSceneTest::SetUp() {
    BuiltLevelHarness::SetUp();
    auto owned = std::make_unique<engine::SettableDevice>();
    // Ownership moves to the engine on the next line. This plain pointer lets tests change the
    // device's facts, and must not be used after TearDown.
    device = owned.get();
    engine::setDevice(std::move(owned));
}

void HomeSceneTest::TearDown() {
    engine::setDevice(nullptr);
    BuiltLevelHarness::TearDown();
}

void HomeSceneTest::openHome() {
    ASSERT_TRUE(rt->scenes().loadSceneNow(kHomeBuildIndex));
    step();
}

// Only writes the stored values, so it takes effect at the next openHome.
void HomeSceneTest::comeBackFromALevel() {
    engine::Prefs::setInt(game::keys::StandardModeOnBoarding, 1);
    engine::Prefs::setInt(game::keys::RemoveLoading, 1);
}

void HomeSceneTest::goOnline() {
    device->facts.reachability = engine::Reachability::ViaLocalArea;
}

game::MainMenu* HomeSceneTest::menu() const {
    return rt->findObjectOfType<game::MainMenu>(true);
}

game::SliderController* HomeSceneTest::loading() const {
    return rt->findObjectOfType<game::SliderController>(true);
}

// Returns null when no entry has this number; tests use the result unchecked, so they must ask for
// levels in the list.
game::LevelSelector* HomeSceneTest::entry(int level) const {
    for (auto* selector : rt->findObjectsOfType<game::LevelSelector>(true))
        if (selector->LevelNo == level) return selector;
    return nullptr;
}

std::string HomeSceneTest::activeScene() const {
    const auto* scene = rt->scenes().activeScene();
    return scene ? scene->name : "";
}

bool HomeSceneTest::shown(std::string_view name) const {
    const auto* object = find(name);
    return object && object->activeInHierarchy();
}

int HomeSceneTest::pref(std::string_view key, int fallback) const {
    return engine::Prefs::getInt(key, fallback);
}

}  // namespace hogtest
