// Damaged or hostile input given to the real binary: each is refused with a message naming the
// file and the reason, and the process ends on its own with exit code 1.
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>

#include "engine/audio/wav_file.h"
#include "engine/core/bitmap.h"
#include "tests/app/hog_process.h"
#include "tests/archive/zip_fixture.h"

namespace {

using hogtest::HogProcessTest;

// Called in pairs with the same count for openers and closers, so the nested text stays balanced
// and depth is the one thing left to refuse. A count of zero gives an empty text.
std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// The input is a function, not a finished string, so a large text such as the one with 100000
// brackets is built when the test body calls it and not while the cases are registered. Both
// suites below share this type, but they match the message differently: the scene suite looks for
// it anywhere in the output, the settings suite directly after the file name.
struct InputCase {
    const char* name;
    std::function<std::string()> text;
    const char* message;  // expected in the output
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InputCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const InputCase& c, std::ostream* os) {
    *os << c.name;
}

// The objects are pasted unchanged between the brackets, so the argument may hold several objects
// if it brings its own commas. For example {"name": "A"} becomes {"name": "Bad", "objects":
// [{"name": "A"}]}.
std::string sceneOf(const std::string& objects) {
    return R"({"name": "Bad", "objects": [)" + objects + "]}";
}

// googletest wants one fixture class per suite, so the parameterized cases get a class of their
// own, and WithParamInterface gives it GetParam().
class HogRefusesScene : public HogProcessTest, public ::testing::WithParamInterface<InputCase> {};

TEST_P(HogRefusesScene, AsAFirstSceneThatDoesNotLoad) {
    // The returned path serves twice, as the argument for the binary and as the file name expected
    // in its message.
    const auto scene = write("bad.json", GetParam().text());
    // The script does nothing but quit, and scripts that end this way exit with 0 elsewhere in
    // these tests, so the exit code 1 has to come from the refused scene.
    auto result = runScript("quit\n", {"--scene", scene.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    // The text before the reason is checked on its own, since the reason need not follow it
    // directly. Failure output is cut to 2000 characters because some inputs are very long.
    EXPECT_NE(result.output.find("Scene load failed: " + scene.string() + ": "), std::string::npos)
        << result.output.substr(0, 2000);
    EXPECT_NE(result.output.find(GetParam().message), std::string::npos)
        << result.output.substr(0, 2000);
}

// The name of each case becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(
    Files, HogRefusesScene,
    ::testing::Values(
        InputCase{"ObjectIdNumber", [] { return sceneOf(R"({"name": "A", "id": 5})"); },
                  "object 'A': field 'id' must be a text"},
        InputCase{"ComponentIdObject",
                  [] {
                      // An empty object is valid JSON, so the parser accepts it and the refusal
                      // has to come from the check of the field's kind.
                      return sceneOf(
                          R"({"name": "A", "components": [{"type": "StepLogger", "id": {}}]})");
                  },
                  "object 'A', component 'StepLogger': field 'id' must be a text"},
        InputCase{"ChildrenTwentyThousandDeep",
                  [] {
                      // Each round opens an object and a list, so 20000 rounds inside the scene's
                      // own object and list reach 40002 levels. The closers match the openers one
                      // for one, which leaves the depth as the only fault in the text.
                      return sceneOf(repeated(R"({"name": "A", "children": [)", 20000) +
                                     repeated("]}", 20000));
                  },
                  "values nest deeper than"},
        InputCase{"LayerOutOfRange", [] { return sceneOf(R"({"name": "A", "layer": 100})"); },
                  "object 'A': field 'layer' must be a whole number from 0 to 31"},
        InputCase{
            "IntegerThatDoesNotFit",
            [] {
                // 1e10 has no fraction, yet it is above 2147483647, the largest value of a 32-bit
                // int, so a check for a fraction alone would let it pass.
                return sceneOf(
                    R"({"name": "A", "components": [{"type": "StepLogger", "framesToLog": 1e10}]})");
            },
            "field 'framesToLog' must be a whole number"},
        InputCase{"PositionBeyondFloat",
                  [] { return sceneOf(R"({"name": "A", "position": [0, 1e308]})"); },
                  "object 'A': field 'position' must be a list of numbers that fit a float"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(HogProcessTest, SceneFileLargerThanAnArchiveMemberIsNotRead) {
    // resize_file works only on a file that exists, so an empty one is written first.
    const auto scene = write("huge.json", "");
    // 64 << 20 is 67108864, the number in the expected message, so the file is over the limit by a
    // single byte and a check that is off by one would show.
    std::filesystem::resize_file(scene, (64 << 20) + 1);  // sparse: costs no disk
    auto result = runScript("quit\n", {"--scene", scene.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Scene file " + scene.string() + " is larger than 67108864 bytes"),
              std::string::npos)
        << result.output;
}

class HogRefusesSettings : public HogProcessTest,
                           public ::testing::WithParamInterface<InputCase> {};

// The path and the message are joined by one space into a single search text, so each message in
// the cases below has to be exactly what the binary prints right after the file name.
TEST_P(HogRefusesSettings, AndStopsTheStart) {
    const auto file = write("settings.json", GetParam().text());
    auto result = runScript("quit\n", {"--config", file.string()});
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Settings file " + file.string() + " " + GetParam().message),
              std::string::npos)
        << result.output.substr(0, 2000);
}

// The three texts are all well formed, so each is refused for one reason: a number too big for a
// double, nesting that is too deep, or sheer size. The first message carries the JSON library's
// own error id, so a change of that library can alter it. The size case holds 2 << 20, that is
// 2097152, letters and leaves the limit itself out of its message.
INSTANTIATE_TEST_SUITE_P(
    Files, HogRefusesSettings,
    ::testing::Values(
        InputCase{"NumberBeyondDouble", [] { return R"({"backendUrl": 1e999999})"; },
                  "is not valid JSON: [json.exception.out_of_range.406] number overflow"},
        InputCase{
            "HundredThousandDeep",
            [] { return R"({"future": )" + repeated("[", 100000) + repeated("]", 100000) + "}"; },
            "is not valid JSON: values nest deeper than"},
        InputCase{"TooLarge", [] { return R"({"k": ")" + std::string(2 << 20, 'x') + R"("})"; },
                  "is larger than"}),
    [](const auto& param) { return std::string(param.param.name); });

// Neither device has an end, so reading one to its end would never finish. The test gets an exit
// code only if the kind of file is checked before its content is read.
TEST_F(HogProcessTest, SettingsFromADeviceAreRefusedAtOnce) {
    for (const std::string device : {"/dev/zero", "/dev/urandom"}) {
        auto result = runScript("quit\n", {"--config", device});
        EXPECT_EQ(result.exitCode, 1) << device;
        EXPECT_NE(result.output.find("Settings file " + device + " is not a regular file"),
                  std::string::npos)
            << result.output;
    }
}

// A level archive whose scene file holds the given objects, and a template file.
std::vector<archive_fixture::ZipMember> archiveWith(const std::string& sceneObjects,
                                                    const std::string& templateFile) {
    // Each "file" entry in the manifest has to match a member name below it, or the archive would
    // be refused for a missing member before its content counts. The name "level7" and the path
    // "Levels/Level 7" return in the expected messages as "level7:Levels/Level 7: ".
    return {{"manifest.json", R"({"name": "level7", "scenes": [{"path": "Levels/Level 7",
              "file": "scenes/level7.json"}], "templates": [{"name": "Card",
              "file": "templates/Card.json"}]})"},
            {"scenes/level7.json", sceneOf(sceneObjects)},
            {"templates/Card.json", templateFile}};
}

// Used by the cases that aim at the scene, so that the template cannot be the cause of a refusal.
constexpr const char* kGoodTemplate = R"({"object": {"name": "Card"}})";

// sceneObjects goes through sceneOf, so it is the inside of a list and may hold several objects
// parted by commas.
struct ArchiveCase {
    const char* name;
    const char* sceneObjects;
    const char* templateFile;
    const char* message;  // "" for an archive that passes
};

void PrintTo(const ArchiveCase& c, std::ostream* os) {
    *os << c.name;
}

class HogChecksArchive : public HogProcessTest,
                         public ::testing::WithParamInterface<ArchiveCase> {};

// The check opens scenes and templates as loading them does, so what it refuses a load refuses.
TEST_P(HogChecksArchive, AsLoadingItsScenesAndTemplatesWould) {
    const auto& c = GetParam();
    const auto path = dir() / "level7";
    // A failed write ends the test here, since the binary would otherwise report a missing file
    // and hide the real cause.
    ASSERT_TRUE(archive_fixture::writeZip(path, archiveWith(c.sceneObjects, c.templateFile)));
    auto result = run({"--check-archive", path.string()});
    // An empty message marks an archive that must pass. It is handled first because searching for
    // an empty text succeeds in any output and would prove nothing.
    if (*c.message == '\0') {
        EXPECT_EQ(result.exitCode, 0) << result.output;
        EXPECT_NE(result.output.find("scenes: 1\n  Levels/Level 7\n"), std::string::npos);
        return;
    }
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("Archive '" + path.string() + "' refused: level7:"),
              std::string::npos)
        << result.output;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
}

// Each refused archive has one fault, in its scene or in its template. The two reference cases
// differ in whether the id exists: "#x" names no object at all, while "#a" finds object A itself,
// which is not what a sprite field can take.
INSTANTIATE_TEST_SUITE_P(
    Archives, HogChecksArchive,
    ::testing::Values(
        ArchiveCase{"Sound",
                    R"({"name": "Cam", "id": "cam", "tag": "MainCamera", "layer": 5,
                        "components": [{"type": "Camera", "orthographicSize": 7.2}]},
                       {"name": "Log", "components": [{"type": "StepLogger", "framesToLog": 3}]})",
                    kGoodTemplate, ""},
        ArchiveCase{"UnknownComponent", R"({"name": "A", "components": [{"type": "Nope"}]})",
                    kGoodTemplate, "level7:Levels/Level 7: object 'A': unknown component type"},
        ArchiveCase{"IdFalse", R"({"name": "A", "id": false})", kGoodTemplate,
                    "level7:Levels/Level 7: object 'A': field 'id' must be a text"},
        ArchiveCase{"LayerNegative", R"({"name": "A", "layer": -1})", kGoodTemplate,
                    "object 'A': field 'layer' must be a whole number from 0 to 31"},
        ArchiveCase{
            "UnknownReference",
            R"({"name": "A", "components": [{"type": "ZoomAndPan", "backgroundSprite": "#x"}]})",
            kGoodTemplate,
            "object 'A', component 'ZoomAndPan', field 'backgroundSprite': unknown "
            "reference '#x'"},
        ArchiveCase{"ReferenceOfTheWrongType",
                    R"({"name": "A", "id": "a",
                        "components": [{"type": "ZoomAndPan", "backgroundSprite": "#a"}]})",
                    kGoodTemplate, "'#a' is not of the wanted type"},
        ArchiveCase{"TemplateWithTwoRoots", R"({"name": "A"})",
                    R"({"object": {"name": "Card"}, "objects": [{"name": "B"}, {"name": "C"}]})",
                    "level7:Card: not one root object"},
        ArchiveCase{"TemplateFieldOfWrongKind", R"({"name": "A"})",
                    R"({"object": {"name": "Card", "active": "yes"}})",
                    "level7:Card: object 'Card': field 'active' must be a boolean"}),
    [](const auto& param) { return std::string(param.param.name); });

// An archive with one 64x32 picture and two sounds, one of them no WAV file, whose scene holds
// an object with the given component.
std::vector<archive_fixture::ZipMember> archiveNaming(const std::string& component) {
    // The object is always called "Named", which is what the test below looks for in front of the
    // component in each refusal.
    auto members =
        archiveWith(R"({"name": "Named", "components": [)" + component + "]}", kGoodTemplate);
    members.push_back({"pictures/atlas0.png",
                       archive_fixture::pngText(engine::encodePng(engine::Bitmap(64, 32))), true});
    members.push_back({"sounds/ok.wav", engine::encodeWav(std::vector<int16_t>(100), 8000, 1)});
    // The text starts with the four letters of a WAV file, so a check of the opening bytes alone
    // would accept it and only decoding finds the fault.
    members.push_back({"sounds/broken.wav", "RIFF but nothing after it"});
    return members;
}

TEST_F(HogProcessTest, CheckArchiveRefusesPicturesAndSoundsTheArchiveCannotGive) {
    // The numbers after # are x, y, width and height within the 64x32 picture. "32,0,32,32" ends
    // at 32 + 32 = 64, exactly on the right edge, and passes; "33,0,32,32" ends at 65 and is
    // refused.
    const struct {
        std::string component;
        const char* message;  // "" for an archive that passes
    } cases[] = {
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png"})", ""},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#32,0,32,32"})", ""},
        {R"({"type": "AudioSource", "clip": "ok.wav", "playOnAwake": false})", ""},
        {R"({"type": "SpriteRenderer", "sprite": "nope.png"})",
         "picture 'nope.png': the archive has no picture 'nope.png'"},
        {R"({"type": "SpriteRenderer", "sprite": "../bg.png"})", "the archive has no picture"},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#0,0,999999,999999"})",
         "the rectangle lies outside the 64x32 picture"},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#33,0,32,32"})",
         "the rectangle lies outside"},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#-1,0,8,8"})", "non-negative"},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#0,0,0,8"})", "w, h > 0"},
        {R"({"type": "SpriteRenderer", "sprite": "atlas0.png#a,b,c,d"})", "four non-negative"},
        {R"({"type": "Image", "sprite": "missing.png"})", "component 'Image': picture"},
        {R"({"type": "AudioSource", "clip": "broken.wav"})",
         "sound 'broken.wav': the sound does not decode"},
        // Levels may be built without their sounds: they play silent.
        {R"({"type": "AudioSource", "clip": "gone.wav", "playOnAwake": false})", ""},
    };
    // All rounds write to this one path, so writeZip has to replace the archive that the round
    // before left there.
    const auto path = dir() / "level7";
    for (const auto& c : cases) {
        // Adds the component to any failure reported in this round, since the line number is the
        // same for all cases.
        SCOPED_TRACE(c.component);
        ASSERT_TRUE(archive_fixture::writeZip(path, archiveNaming(c.component)));
        const auto result = run({"--check-archive", path.string()});
        if (*c.message == '\0') {
            EXPECT_EQ(result.exitCode, 0) << result.output;
            // Goes on to the next case; a return here would skip all the cases after the first
            // good one.
            continue;
        }
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("refused: level7:Levels/Level 7: object 'Named', component"),
                  std::string::npos)
            << result.output;
        EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
    }
}

TEST_F(HogProcessTest, StoredCountsAtTheEndsOfIntStayBoundedAndDoNotOverflow) {
    // Level 1's objects, by group and index, once the first frames have given them indexes.
    auto listed = runScript(
        "set-pref StandardModeOnBoarding int 1\nframes 2\nlist-objects objects.json\nquit\n",
        {"--scene", "1"});
    ASSERT_EQ(listed.exitCode, 0) << listed.output;
    const auto objects = nlohmann::json::parse(read("objects.json"));
    // objects is const, and reading element 0 of an empty const list is undefined, so the test has
    // to stop here if nothing was listed.
    ASSERT_FALSE(objects.empty());
    const std::string group = objects[0]["group"];
    const int index = objects[0]["index"];

    // A store from a damaged file or a hostile sync: every level unlocked, counts at INT_MAX.
    auto result = runScript(
        "set-pref activeLevels int 2147483647\n"
        "set-pref CURRENT_MAP_ID int 1\n"
        "set-pref Lvl1HiddenObjectsFoundCount int 2147483647\n"
        "set-pref MAP_OBJECTS_IN_MAP2 int 2147483647\n"
        "frames 2\ntap-object " +
            group + " " + std::to_string(index) + "\nframes 120\ndump-prefs prefs.json\nquit\n",
        {"--scene", "1"});
    ASSERT_EQ(result.exitCode, 0) << result.output.substr(0, 2000);
    const auto prefs = nlohmann::json::parse(read("prefs.json"));
    // The script sets neither of these keys, so both values come from the program's own counting.
    // One more than 2147483647 does not fit an int and would typically turn negative, so the exact
    // value shows that the counts stop at the limit.
    EXPECT_EQ(prefs["MAP_OBJECTS_IN_MAP1"]["value"], 2147483647);
    EXPECT_EQ(prefs["TOTAL_OBJECTS"]["value"], 2147483647);
    const std::string warning = "activeLevels is 2147483647, read as 1000";
    const size_t first = result.log.find(warning);
    EXPECT_NE(first, std::string::npos) << result.log.substr(0, 2000);
    // The second search starts one character after the first hit, so it can only find a repeat. If
    // there was no first hit, npos + 1 wraps to 0 and this check passes, but the check above has
    // then already failed.
    EXPECT_EQ(result.log.find(warning, first + 1), std::string::npos) << "logged once";
}

}  // namespace
