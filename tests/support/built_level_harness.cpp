#include "tests/support/built_level_harness.h"

#include "app/builtin_scenes.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"

namespace hogtest {

void BuiltLevelHarness::SetUp() {
    SceneHarness::SetUp();
    engine::Screen::set(1280, 720);
    engine::Input::reset();
    engine::Prefs::open(tempDir() / "data");
    rt->scenes().setBuildList(
        app::readBuildList(std::filesystem::path(HOG_BUILD_DIR) / "content" / "builtin"));
}

void BuiltLevelHarness::TearDown() {
    engine::Input::reset();
    engine::Prefs::close();
    SceneHarness::TearDown();
}

void BuiltLevelHarness::openLevel(int buildIndex) {
    ASSERT_TRUE(rt->scenes().loadSceneNow(buildIndex));
    step(2);
}

}  // namespace hogtest
