#include "tests/support/built_level_harness.h"

#include "app/builtin_scenes.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"

namespace hogtest {

void BuiltLevelHarness::SetUp() {
    GameSceneHarness::SetUp();
    engine::Screen::set(1280, 720);
    engine::Prefs::open(tempDir() / "data");
    const auto resources = std::filesystem::path(HOG_BUILD_DIR) / "content" / "builtin";
    rt->scenes().setBuildList(app::readBuildList(resources));
    app::addBuiltinTemplates(rt->scenes(), resources);
}

void BuiltLevelHarness::openLevel(int buildIndex) {
    ASSERT_TRUE(rt->scenes().loadSceneNow(buildIndex));
    step(2);
}

}  // namespace hogtest
