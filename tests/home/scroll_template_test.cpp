// prefab1's "Scroll" template is the home scene's own level list, and the loading screen puts
// it in place of the scene's list once the cloud data are in.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/archive/archive_loader.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "game/core/Keys.h"
#include "tests/home/home_scene.h"

namespace hogtest {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kBuild(HOG_BUILD_DIR);
// The archive is read from the build's store folder, so the build must have produced it before
// these tests run.
const fs::path kScrollArchive = kBuild / "store" / "Prefabs" / "Android" / "prefab1";

// Searches depth first and returns the first match in document order, or null. The pointer leads
// into `objects`, so that document must outlive it.
const json* findObject(const json& objects, const std::string& name) {
    for (const json& object : objects) {
        if (object.value("name", "") == name) return &object;
        // On a const json, operator[] with a missing key is undefined behaviour, so the key is
        // checked first.
        if (!object.contains("children")) continue;
        if (const json* found = findObject(object["children"], name)) return found;
    }
    return nullptr;
}

class ScrollTemplateTest : public HomeSceneTest {
protected:
    // The loader is shared by the whole process; an archive left loaded would change the list that
    // later tests get.
    void TearDown() override {
        engine::ArchiveLoader::unload("prefab1");
        HomeSceneTest::TearDown();
    }
};

TEST_F(ScrollTemplateTest, TheTemplateIsTheSceneLevelListObjectForObject) {
    std::ifstream in(kBuild / "content" / "builtin" / "scenes" / "home.json");
    const json home = json::parse(in);
    const json* sceneList = findObject(home["objects"], "Scroll");
    ASSERT_TRUE(sceneList);
    ASSERT_TRUE(engine::ArchiveLoader::load(kScrollArchive.string()));
    const auto archive = engine::ArchiveLoader::find("prefab1");
    ASSERT_TRUE(archive);
    const auto tmpl = archive->templateDocument("Scroll");
    ASSERT_TRUE(tmpl);
    // Dumping and parsing again gives both sides the same json type, which ignores the order of
    // keys but not that of array elements.
    EXPECT_TRUE(json::parse(tmpl->at("object").dump()) == *sceneList)
        << "the template and scene 0's list differ";
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(archive->picture("thumbs/level" + std::to_string(n) + ".png")) << n;
}

TEST_F(ScrollTemplateTest, TheLoadingScreenPutsTheTemplateInPlaceOfTheSceneList) {
    // Loaded before the scene opens, so the template is at hand when the loading screen looks for
    // it.
    ASSERT_TRUE(engine::ArchiveLoader::load(kScrollArchive.string()));
    engine::Prefs::setInt(game::keys::StandardModeOnBoarding, 1);
    openHome();
    stepSeconds(8);
    ASSERT_TRUE(shown("MainMenuUI"));
    engine::GameObject* list = find("MainMenuUI")->child(0);
    // The suffix tells the instantiated copy from the scene's own "Scroll".
    EXPECT_EQ(list->name(), "Scroll(Clone)");
    EXPECT_EQ(loading()->ScrollObj.get(), list);
    EXPECT_EQ(engine::Prefs::getInt(game::keys::FirebaseInit, 0), 8);
    // Ten and not twenty: the replaced list, which has as many entries, must be gone.
    EXPECT_EQ(rt->findObjectsOfType<game::LevelSelector>(true).size(), 10u);
    entry(1)->PlayButton->click();
    stepSeconds(0.7f);
    EXPECT_EQ(activeScene(), "Level 1");
}

}  // namespace
}  // namespace hogtest
