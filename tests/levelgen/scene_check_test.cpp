/*
 * Tests the check that compares scene and template documents with the component types and fields
 * the game declares. Small documents holding one component are passed to checkSceneDocument, which
 * returns quietly or throws a ContentError naming the file and the place. The last test goes
 * through writeTemplateArchive to show that a refused template leaves no archive behind.
 */
#include "tools/levelgen/scene_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/levelgen/content_error.h"
#include "tools/levelgen/content_output.h"

using namespace levelgen;
using nlohmann::json;

namespace {

// A camera object with the given component, as a scene and as a template.
json sceneWith(const json& component) {
    // The nesting of braces matters: a list of name and value pairs becomes a JSON object, other
    // lists become arrays. "objects" is therefore an array holding one object.
    return {{"name", "Fixture"},
            {"objects", {{{"name", "Main Camera"}, {"components", {component}}}}}};
}
// A template has a single "object" where a scene has an "objects" list; checkSceneDocument takes
// both shapes.
json templateWith(const json& component) {
    return {{"object", {{"name", "Fixture"}, {"components", {component}}}}};
}

const json kCamera = {{"type", "Camera"}, {"orthographicSize", 7.2}};

}  // namespace

TEST(SceneCheck, AcceptsWhatTheGameDeclares) {
    EXPECT_NO_THROW(checkSceneDocument(sceneWith(kCamera), "good.json"));
    EXPECT_NO_THROW(checkSceneDocument(templateWith(kCamera), "good.json"));
}

TEST(SceneCheck, RefusesNamesAndValuesTheGameDoesNotDeclare) {
    // Between them the cases cover a misspelled field in both document shapes, a misspelled type,
    // a value of the wrong type, and a reference to something the scene doesn't contain.
    const struct {
        json document;
        std::string reason;
    } cases[] = {
        {sceneWith({{"type", "Camera"}, {"orthographicSise", 7.2}}),
         "object 'Main Camera', component 'Camera': unknown field 'orthographicSise'"},
        {templateWith({{"type", "Camera"}, {"orthographicSise", 7.2}}),
         "component 'Camera': unknown field 'orthographicSise'"},
        {sceneWith({{"type", "Camra"}}), "unknown component type 'Camra'"},
        {sceneWith({{"type", "Camera"}, {"orthographicSize", "big"}}),
         "field 'orthographicSize' must be a number"},
        {sceneWith({{"type", "ZoomAndPan"}, {"backgroundSprite", "#nowhere"}}), "nowhere"},
    };
    for (const auto& c : cases) {
        try {
            checkSceneDocument(c.document, "bad.json");
            ADD_FAILURE() << "accepted, expected: " << c.reason;
        } catch (const ContentError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("bad.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << what;
        }
    }
}

// The template command writes no archive for a template the game would refuse.
TEST(SceneCheck, TemplateArchiveIsNotWrittenForARefusedTemplate) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("scene_check_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "Fixture.json";
    // The unnamed stream is closed at the end of this statement, so the whole template is on disk
    // before writeTemplateArchive reads it.
    std::ofstream(file) << templateWith({{"type", "Camera"}, {"orthographicSise", 7.2}}).dump();
    const fs::path archive = dir / "prefab9";
    EXPECT_THROW(writeTemplateArchive(archive.string(), "prefab9", "Fixture", file.string()),
                 ContentError);
    // Throwing is not enough; a file already created at this path would also be a failure.
    EXPECT_FALSE(fs::exists(archive));
    fs::remove_all(dir);
}
