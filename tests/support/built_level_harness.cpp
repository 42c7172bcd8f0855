/*
 * Fills the runtime of the base harness with the build's own content, then opens levels in it by
 * build index or from a stored archive. Scripts drive the same runtime, because their frames go
 * through step().
 */
#include "tests/support/built_level_harness.h"

#include "app/builtin_scenes.h"
#include "app/scene_sources.h"
#include "app/script_context.h"
#include "engine/archive/archive_loader.h"
#include "engine/core/screen.h"
#include "engine/prefs/prefs.h"

namespace hogtest {

void BuiltLevelHarness::SetUp() {
    // The base class goes first, since the lines below already use rt.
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

void BuiltLevelHarness::openStoredLevelTwo() {
    app::addArchiveSources(rt->scenes());
    const auto loaded =
        engine::ArchiveLoader::load(std::string(HOG_BUILD_DIR) + "/store/Levels/Android/level2");
    ASSERT_TRUE(loaded.archive);
    // The level is loaded by the first scene path the archive lists, not by a build index.
    ASSERT_TRUE(rt->scenes().loadSceneNow(loaded.archive->scenePaths().front()));
    step(2);
}

app::ScriptOutcome BuiltLevelHarness::runScript(const std::string& text) {
    auto parsed = app::parseScript(text, "test.script");
    // A parse error comes back as a failed outcome, which run() turns into a test failure with its
    // text.
    if (!parsed.script) return {false, false, parsed.error};
    app::ScriptContext context([this](int frames) { step(frames); },
                               [](const std::string&, std::string*) { return false; });
    return app::runScript(*parsed.script, context);
}

void BuiltLevelHarness::run(const std::string& text) {
    const app::ScriptOutcome outcome = runScript(text);
    ASSERT_TRUE(outcome.ok) << outcome.error;
}

}  // namespace hogtest
