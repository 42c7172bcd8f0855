#pragma once
// The build's own built-in scenes and templates at the game's view size, with a store in the
// test's folder.
#include <string>

#include "app/script.h"
#include "tests/support/game_scene_harness.h"

namespace hogtest {

class BuiltLevelHarness : public GameSceneHarness {
protected:
    static constexpr int kLevelOneBuildIndex = 1;

    void SetUp() override;
    // Loads the built-in scene and runs the two frames that give objects their indexes.
    void openLevel(int buildIndex = kLevelOneBuildIndex);
    // Loads level 2 from the archive the build puts in its store, as a download would, and
    // runs the two frames that give objects their indexes.
    void openStoredLevelTwo();
    // Script commands run over this harness's frames, as the hog binary runs a --script file;
    // text that does not parse is an outcome with its error.
    app::ScriptOutcome runScript(const std::string& text);
    // The same, and the test fails unless the script runs to its end.
    void run(const std::string& text);
};

}  // namespace hogtest
