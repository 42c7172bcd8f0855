/*
 * Writes generated content to disk in two forms: loose files under the game's built-in scene
 * folder, and zip archives whose manifest.json lists the scenes and templates inside. Each writer
 * builds its JSON documents, passes scenes and templates through checkSceneDocument, and turns
 * them into bytes with bytesOf; pictures painted here go through encodePng. The paths listed in
 * build.json or a manifest must equal the names the files are stored under, so a changed name has
 * to change in both places. Archives gather their members in memory and are written by a single
 * writeZip call at the end.
 */
#include "tools/levelgen/content_output.h"

#include <filesystem>
#include <fstream>

#include "tools/levelgen/cloud_objects.h"
#include "tools/levelgen/content_error.h"
#include "tools/levelgen/decoration_plan.h"
#include "tools/levelgen/home_scene.h"
#include "tools/levelgen/key_art.h"
#include "tools/levelgen/level_list.h"
#include "tools/levelgen/panel_templates.h"
#include "tools/levelgen/scene_check.h"
#include "tools/levelgen/ui_kit_art.h"

namespace levelgen {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Without indentation: a level's scene is read and parsed each time the level opens, and
// indenting more than doubled its text (428 KB against 186 KB for level 2).
std::vector<uint8_t> bytesOf(const json& value) {
    const std::string text = value.dump();
    return {text.begin(), text.end()};
}

// Replaces an existing file and makes missing folders on the way. One test after the write covers
// a failed open too, since a stream that did not open ignores the write and stays in its failed
// state.
void writeFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) throw ContentError(path.string() + ": cannot write");
}

// Each built-in template as templates/<name>.json, listed in the build list.
void writeBuiltinTemplates(const fs::path& root, json& build) {
    build["templates"] = json::array();
    for (std::string_view name : builtinTemplateNames()) {
        const std::string file = "templates/" + std::string(name) + ".json";
        // panelObject must know each name that builtinTemplateNames lists, because its result is
        // dereferenced here without a test.
        const json document = {{"object", *panelObject(name)}};
        checkSceneDocument(document, (root / file).string());
        writeFile(root / file, bytesOf(document));
        build["templates"].push_back({{"name", name}, {"file", file}});
    }
}

}  // namespace

void writeBuiltinScenes(const std::string& folder, const BuiltLevel& level1) {
    const fs::path root(folder);
    json build = {
        {"scenes",
         {{{"path", "Scenes/Home"}, {"file", "scenes/home.json"}},
          {{"path", "Scenes/" + level1.level.sceneName()}, {"file", level1.sceneFile()}}}}};
    // Adds the template list to build, so it has to run before build.json is written below.
    writeBuiltinTemplates(root, build);
    const json home = withCloudObjects(homeScene());
    checkSceneDocument(home, (root / "scenes/home.json").string());
    checkSceneDocument(level1.scene, (root / level1.sceneFile()).string());
    writeFile(root / "build.json", bytesOf(build));
    writeFile(root / "scenes/home.json", bytesOf(home));
    writeFile(root / level1.sceneFile(), bytesOf(level1.scene));
    for (const auto& file : level1.files) writeFile(root / file.name, file.bytes);
    // The home scene's loading screen and transition show level 1 as it opens.
    const SceneLayout shown = withDecorationsAtStart(level1.layout, level1.decorations);
    writeFile(root / "pictures" / kKeyArtPicture,
              engine::encodePng(paintKeyArt(level1.art, shown)));
    writeFile(root / "pictures" / kPadlockPicture, engine::encodePng(paintPadlock()));
}

void writeLevelArchive(const std::string& path, const BuiltLevel& level) {
    checkSceneDocument(level.scene, path + ":" + level.sceneFile());
    // In scenes, the inner braces make one object from its two pairs and the next pair wraps it in
    // a list; with one pair fewer, scenes would be a bare object.
    const json manifest = {
        {"name", level.level.archiveName()},
        {"scenes", {{{"path", level.level.archiveScenePath()}, {"file", level.sceneFile()}}}},
        {"templates", json::array()}};
    std::vector<ArchiveMember> members{{"manifest.json", bytesOf(manifest)},
                                       {level.sceneFile(), bytesOf(level.scene)}};
    members.insert(members.end(), level.files.begin(), level.files.end());
    writeZip(path, members);
}

void writeTemplateArchive(const std::string& path, const std::string& archiveName,
                          const std::string& templateName, const std::string& templateFile) {
    std::ifstream in(templateFile);
    if (!in) throw ContentError(templateFile + ": cannot read the template");
    // Parsing without exceptions turns malformed text into a discarded value, which the next test
    // reports with the file's name.
    const json tmpl = json::parse(in, nullptr, false);
    // The order matters: operator[] on a const json needs the key to exist, so contains has to
    // come first.
    if (tmpl.is_discarded() || !tmpl.contains("object") || !tmpl["object"].is_object())
        throw ContentError(templateFile + ": a template needs one root object under \"object\"");
    // A root object without a name takes the fallback here and is refused like one with another
    // name.
    if (tmpl["object"].value("name", "") != templateName)
        throw ContentError(templateFile + ": the root object must be named \"" + templateName +
                           "\"");
    checkSceneDocument(tmpl, templateFile);
    // The member is named after the template, not after the input file: templateName "Shop" gives
    // templates/Shop.json wherever templateFile lies.
    const std::string member = "templates/" + templateName + ".json";
    const json manifest = {{"name", archiveName},
                           {"scenes", json::array()},
                           {"templates", {{{"name", templateName}, {"file", member}}}}};
    // A template's pictures come from its own archive: the panels' rounded picture goes along.
    writeZip(path, {{"manifest.json", bytesOf(manifest)},
                    {member, bytesOf(tmpl)},
                    {std::string("pictures/") + kPanelPicture, engine::encodePng(paintPanel())}});
}

void writeScrollArchive(const std::string& path, const std::vector<LevelThumbnail>& thumbnails) {
    const std::string templateName = "Scroll";
    const json tmpl = {{"object", levelListScroll()}};
    const std::string member = "templates/" + templateName + ".json";
    checkSceneDocument(tmpl, path + ":" + member);
    const json manifest = {{"name", "prefab1"},
                           {"scenes", json::array()},
                           {"templates", {{{"name", templateName}, {"file", member}}}}};
    // The tiles and their buttons are the rounded panel picture, and the locks the padlock.
    std::vector<ArchiveMember> members{
        {"manifest.json", bytesOf(manifest)},
        {member, bytesOf(tmpl)},
        {std::string("pictures/") + kPanelPicture, engine::encodePng(paintPanel())},
        {std::string("pictures/") + kPadlockPicture, engine::encodePng(paintPadlock())}};
    // Level numbers must differ, since the picture name is made from the number alone and two
    // equal ones would give two members the same name.
    for (const auto& t : thumbnails)
        members.push_back({"pictures/" + thumbnailPicture(t.levelNumber), t.png});
    writeZip(path, members);
}

}  // namespace levelgen
