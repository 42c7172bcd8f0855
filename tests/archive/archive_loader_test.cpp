/*
 * Builds small zip archives on disk and checks what ArchiveLoader makes of them: a good one gives
 * back its scenes, templates and pictures, and a damaged one is refused with a logged reason and
 * leaves no trace. Archives come from ZipMaker functions, many of which edit one good member list
 * before writing it, while others change the bytes of a finished zip. The fixture's make() runs
 * such a function on a path in the test's own folder. Loaded archives and limits belong to the
 * loader as a whole and outlive a test, so the fixture resets both before and after each one.
 */
#include "engine/archive/archive_loader.h"
#include "engine/archive/archive_assets.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/archive/archive_manifest.h"
#include "engine/core/log.h"
#include "tests/archive/zip_fixture.h"

namespace {

namespace fs = std::filesystem;
using archive_fixture::pngText;
using archive_fixture::writeZip;
using archive_fixture::ZipMember;
using engine::ArchiveLimits;
using engine::ArchiveLoader;
using engine::Log;
using engine::LogLevel;

// Green and blue carry the position, so a test can tell pixels apart and notice swapped rows or
// columns: with red 200, pixel (2, 1) is 200, 20, 10, 255. The products are cut to one byte, so
// positions repeat once x or y goes past 25.
std::string pictureOf(int width, int height, uint8_t red) {
    engine::Bitmap image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = image.pixel(x, y);
            p[0] = red;
            p[1] = static_cast<uint8_t>(x * 10);
            p[2] = static_cast<uint8_t>(y * 10);
            p[3] = 255;
        }
    return pngText(engine::encodePng(image));
}

// The fixed seed gives the same bytes on each run. Random bytes hardly compress, so an archive
// holding them is about as large as its data, which the caps on file size need.
std::string noise(size_t size) {
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// The name is "level2.3" while make() calls the file level2.zip by default, so a lookup that went
// by file name would fail. Each "file" here needs a member of that name in levelMembers().
constexpr const char* kManifest = R"({"name": "level2.3",
  "scenes": [{"path": "Levels/Level 2", "file": "scenes/level2.json"},
             {"path": "Levels/Bonus", "file": "scenes/bonus.json"}],
  "templates": [{"name": "Scroll", "file": "templates/Scroll.json"}]})";

// The list holds eight entries, counting the folder "scenes/" and a text the manifest does not
// name. The TooManyEntries case relies on this: with one more member it has 9 against a cap of 8,
// so adding a member here means changing that case too.
std::vector<ZipMember> levelMembers() {
    return {
        {"manifest.json", kManifest},
        {"scenes/", ""},
        {"scenes/level2.json", R"({"name": "Level 2", "objects": []})"},
        {"scenes/bonus.json", R"({"name": "Bonus", "objects": [{"name": "bell"}]})"},
        {"templates/Scroll.json", R"({"object": {"name": "Scroll"}})"},
        {"pictures/bell.png", pictureOf(3, 2, 200), true},
        {"pictures/ui/star.png", pictureOf(5, 4, 10)},
        {"notes.txt", "made by levelgen"},
    };
}

using ZipMaker = std::function<void(const fs::path&)>;

// Nothing is written yet: the result is a function that starts from a fresh good list each time,
// edits it and writes it to the path it is given. The edit is copied into it because the case
// table calls it long after this call has returned.
ZipMaker members(std::function<void(std::vector<ZipMember>&)> edit) {
    return [edit](const fs::path& path) {
        auto list = levelMembers();
        edit(list);
        // A fatal failure leaves only this lambda, not the test that called it, so the test goes
        // on with a missing or partial file.
        ASSERT_TRUE(writeZip(path, list));
    };
}

ZipMaker withMember(std::string name, std::string data) {
    return members([=](auto& list) { list.push_back({name, data}); });
}

// A name that matches no member changes nothing and raises no error, which would leave a good
// archive, so the name has to be spelled exactly as in levelMembers().
ZipMaker replacing(std::string name, std::string data) {
    return members([=](auto& list) {
        for (auto& member : list)
            if (member.name == name) member.data = data;
    });
}

// The manifest stays as it is, so removing a file it names yields an archive that promises a
// member it does not have.
ZipMaker without(std::string name) {
    return members(
        [=](auto& list) { std::erase_if(list, [&](auto& m) { return m.name == name; }); });
}

ZipMaker rawFile(std::string bytes) {
    return [bytes](const fs::path& path) { std::ofstream(path, std::ios::binary) << bytes; };
}

// The string takes its size from the file and is then filled in one read. Binary mode keeps each
// byte as it is, which the header offsets used below depend on.
std::string readFile(const fs::path& path) {
    std::string bytes(fs::file_size(path), '\0');
    std::ifstream(path, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A zip keeps its central directory at the end, so the first half still begins like a zip but has
// lost the list of its members.
ZipMaker truncatedZip() {
    return [](const fs::path& path) {
        ASSERT_TRUE(writeZip(path, levelMembers()));
        std::string bytes = readFile(path);
        writeFile(path, bytes.substr(0, bytes.size() / 2));
    };
}

// Writes the lowest byte first, as zip headers store numbers: 100 becomes the bytes 100, 0, 0, 0.
// The four bytes from the offset on must already exist, as the string is not extended.
void putLittleEndian32(std::string& bytes, size_t offset, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

// Goes from the last byte to the first and shifts the earlier ones up: the two bytes 44, 1 give 1
// * 256 + 44 = 300. The cast is needed because char may be signed, and a byte of 128 or more would
// then set all the higher bits. A width above 4 does not fit the result.
uint32_t littleEndian(const std::string& bytes, size_t offset, int width) {
    uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes[offset + i]);
    return value;
}

// Rewrites the uncompressed size of one member in both its central and its local header, so
// the headers agree with each other but not with the data.
ZipMaker understatedSize(std::string name, std::string data, uint32_t declared) {
    return [=](const fs::path& path) {
        members([&](auto& list) { list.push_back({name, data}); })(path);
        std::string bytes = readFile(path);
        const std::string central = "PK\1\2";
        // Walks the central headers by their signature and steps over its four bytes to reach the
        // next one.
        for (size_t at = bytes.find(central); at != std::string::npos;
             at = bytes.find(central, at + 4)) {
            // In a central header the name's length is at offset 28 and the name itself at 46.
            // Comparing the whole name keeps the other members' sizes untouched.
            const uint32_t nameLength = littleEndian(bytes, at + 28, 2);
            if (bytes.compare(at + 46, nameLength, name) != 0) continue;
            putLittleEndian32(bytes, at + 24, declared);
            // Offset 42 of the central header holds where the member's local header begins, and
            // the size sits 22 bytes into that one. With a local header at 1000 the new size goes
            // to 1022.
            putLittleEndian32(bytes, littleEndian(bytes, at + 42, 4) + 22, declared);
        }
        writeFile(path, bytes);
    };
}

// libzip will not write two members of one name, so the second is renamed in the bytes.
ZipMaker duplicateOf(std::string name) {
    return [=](const fs::path& path) {
        std::string standIn = name;
        standIn.back() = '~';
        withMember(standIn, "second")(path);
        std::string bytes = readFile(path);
        // The name occurs in both the local and the central header, so each occurrence is changed.
        // The search resumes at the same place, which works because the last letter no longer
        // matches; a name that itself ends in '~' would keep the loop going forever.
        for (size_t at = bytes.find(standIn); at != std::string::npos; at = bytes.find(standIn, at))
            bytes.replace(at, name.size(), name);
        writeFile(path, bytes);
    };
}

// A real small PNG whose header claims 16000x16000 pixels (about 1 GB decoded).
std::string pictureClaimingHugeSize() {
    std::string png = pictureOf(2, 2, 0);
    // A PNG stores its width at byte 16 and its height at byte 20, highest byte first. 16000 is 62
    // * 256 + 128, so each becomes 0, 0, 62, 128. The pixel data still belongs to a 2x2 picture,
    // and the case expects the message about the cap, so the size has to be judged from the header
    // before decoding.
    for (size_t at : {16u, 20u}) {
        png[at] = 0;
        png[at + 1] = 0;
        png[at + 2] = static_cast<char>(16000 >> 8);
        png[at + 3] = static_cast<char>(16000 & 0xff);
    }
    return png;
}

// Starts from the default limits, so a case lowers one cap and leaves the others where they cannot
// be the reason.
ArchiveLimits limitsWith(std::function<void(ArchiveLimits&)> edit) {
    ArchiveLimits limits;
    edit(limits);
    return limits;
}

class ArchiveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Keeps the expected errors off the console; the tests still read them through
        // Log::contains and Log::entries.
        Log::setStderr(false);
        Log::clear();
        ArchiveLoader::unloadAll();
        ArchiveLoader::setLimits({});
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // The name of a parameterized test holds a '/', which would split the folder name below
        // into two levels.
        std::replace(test.begin(), test.end(), '/', '-');
        // The process id and the test name keep runs at the same time out of each other's folders.
        root_ = fs::temp_directory_path() /
                ("hog-archive-test-" + std::to_string(::getpid()) + "-" + test);
        fs::remove_all(root_);
        // Archives go one level down, so a member that climbs out of "in" with "../" would still
        // land under root_, where filesUnderRoot() sees it.
        fs::create_directories(root_ / "in");
    }
    // The limits go back to their defaults here because a refusal case may have lowered them, and
    // later tests in the same process would inherit that.
    void TearDown() override {
        ArchiveLoader::unloadAll();
        ArchiveLoader::setLimits({});
        fs::remove_all(root_);
    }
    // The file name matters only to tests that compare paths or need two archives side by side,
    // since the archive's own name comes from its manifest.
    fs::path make(const ZipMaker& maker, const std::string& file = "level2.zip") {
        fs::path path = root_ / "in" / file;
        maker(path);
        return path;
    }

    // The order in which a folder is walked is not specified, so the list is sorted to make two
    // snapshots comparable with ==.
    std::vector<fs::path> filesUnderRoot() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(root_))
            files.push_back(fs::relative(entry.path(), root_));
        std::sort(files.begin(), files.end());
        return files;
    }

    fs::path root_;
};

TEST_F(ArchiveTest, GoodArchiveLoadsWithItsManifestMembersAndPictures) {
    const fs::path path = make(members([](auto&) {}));
    auto result = ArchiveLoader::load(path.string());
    ASSERT_TRUE(result) << result.error;
    const auto& archive = *result.archive;
    EXPECT_EQ(archive.name(), "level2.3");
    EXPECT_EQ(archive.filePath(), path.string());
    EXPECT_EQ(archive.scenePaths(), (std::vector<std::string>{"Levels/Level 2", "Levels/Bonus"}));
    EXPECT_EQ(archive.templateNames(), std::vector<std::string>{"Scroll"});
    ASSERT_NE(archive.sceneText("Levels/Bonus"), nullptr);
    EXPECT_NE(archive.sceneText("Levels/Bonus")->find("\"bell\""), std::string::npos);
    EXPECT_EQ(archive.sceneText("Levels/Level 3"), nullptr);
    ASSERT_NE(archive.templateText("Scroll"), nullptr);
    EXPECT_EQ(*archive.memberText("notes.txt"), "made by levelgen");

    EXPECT_EQ(archive.pictureNames(), (std::vector<std::string>{"bell.png", "ui/star.png"}));
    auto bell = archive.picture("bell.png");
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->width, 3);
    EXPECT_EQ(bell->height, 2);
    // Column 2 gives green 2 * 10 = 20, so this pixel shows that the picture was decoded with its
    // columns in place and not only with the right size.
    EXPECT_EQ(bell->pixel(2, 1)[0], 200);
    EXPECT_EQ(bell->pixel(2, 1)[1], 20);
    EXPECT_EQ(archive.picture("ui/star.png")->width, 5);
    // Pictures are known by their path below "pictures/", so the full member name finds nothing.
    EXPECT_EQ(archive.picture("pictures/bell.png"), nullptr);
    // SetUp cleared the log, so any error found here comes from this load.
    for (const auto& entry : Log::entries())
        EXPECT_NE(entry.level, LogLevel::Error) << entry.message;
}

TEST_F(ArchiveTest, AnArchiveHasOneAssetSourceWhileAnyIsHeld) {
    auto result = ArchiveLoader::load(make(members([](auto&) {})).string());
    ASSERT_TRUE(result) << result.error;
    auto first = engine::ArchiveAssets::of(result.archive);
    EXPECT_EQ(engine::ArchiveAssets::of(result.archive), first) << "every template shares it";
    EXPECT_EQ(first->picture("bell.png"), result.archive->picture("bell.png"));
    // Lets go of the last source held, so the next call has to provide one anew. The picture it
    // gives must still be the very one the archive hands out.
    first.reset();
    auto again = engine::ArchiveAssets::of(result.archive);
    EXPECT_TRUE(again);
    EXPECT_EQ(again->picture("bell.png"), result.archive->picture("bell.png"));
}

TEST_F(ArchiveTest, LoadedArchivesAreFoundByNameScenePathAndTemplate) {
    ASSERT_TRUE(ArchiveLoader::load(make(members([](auto&) {})).string()));
    const std::string prefab = R"({"name": "prefab1",
        "templates": [{"name": "Level_Complete_Panel", "file": "t.json"}]})";
    const fs::path prefabPath = root_ / "in" / "prefab1";
    // This archive has a template but no scenes, which shows that a manifest may leave the scene
    // list out.
    ASSERT_TRUE(writeZip(prefabPath, {{"manifest.json", prefab}, {"t.json", R"({"object": {}})"}}));
    ASSERT_TRUE(ArchiveLoader::load(prefabPath.string()));

    ASSERT_EQ(ArchiveLoader::loaded().size(), 2u);
    EXPECT_EQ(ArchiveLoader::loaded()[0]->name(), "level2.3");
    EXPECT_EQ(ArchiveLoader::find("prefab1")->scenePaths().size(), 0u);
    // "level2" is the start of the loaded name and also the stem of its file, so neither a partial
    // match nor the file name may count.
    EXPECT_EQ(ArchiveLoader::find("level2"), nullptr);
    EXPECT_EQ(ArchiveLoader::findScene("Levels/Bonus")->name(), "level2.3");
    EXPECT_EQ(ArchiveLoader::findScene("Levels/Level 9"), nullptr);
    EXPECT_EQ(ArchiveLoader::findTemplate("Level_Complete_Panel")->name(), "prefab1");
    EXPECT_EQ(ArchiveLoader::findTemplate("Scroll")->name(), "level2.3");

    // Taken before the unload, so the check after it reads a picture whose archive is gone from
    // the loader.
    auto bell = ArchiveLoader::find("level2.3")->picture("bell.png");
    EXPECT_TRUE(ArchiveLoader::unload("level2.3"));
    EXPECT_FALSE(ArchiveLoader::unload("level2.3"));
    EXPECT_EQ(ArchiveLoader::findScene("Levels/Bonus"), nullptr);
    EXPECT_EQ(bell->width, 3) << "pictures handed out outlive their archive";
    EXPECT_EQ(ArchiveLoader::loaded().size(), 1u);
}

TEST_F(ArchiveTest, SecondArchiveOfALoadedNameIsRefusedAndTheFirstStays) {
    // The two files differ in name and content but share the name in the manifest, so the clash is
    // found by that name and not by the path.
    const fs::path first = make(members([](auto&) {}), "level2.3");
    const fs::path second = make(replacing("notes.txt", "other"), "copy.zip");
    ASSERT_TRUE(ArchiveLoader::load(first.string()));
    auto result = ArchiveLoader::load(second.string());
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find(second.string()), std::string::npos);
    EXPECT_NE(result.error.find("named 'level2.3' is already loaded"), std::string::npos);
    EXPECT_TRUE(Log::contains(result.error, LogLevel::Error));
    ASSERT_EQ(ArchiveLoader::loaded().size(), 1u);
    EXPECT_EQ(ArchiveLoader::loaded()[0]->filePath(), first.string());
}

// A case without limits gets the defaults, so only the cases about caps have to name any. The
// reason is searched as a part of the error, which lets a case leave out numbers or paths that
// vary.
struct RefusalCase {
    const char* label;
    ZipMaker maker;
    const char* reason;  // must appear in the error
    ArchiveLimits limits = {};
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class ArchiveRefusalTest : public ArchiveTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ArchiveRefusalTest, IsRefusedWithFileAndReasonLeavingNothingBehind) {
    const RefusalCase& c = GetParam();
    ArchiveLoader::setLimits(c.limits);
    const fs::path path = make(c.maker);
    // Taken after the archive is written, so any difference found after the load was made by the
    // loader.
    const auto before = filesUnderRoot();

    auto result = ArchiveLoader::load(path.string());

    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("'" + path.string() + "'"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_TRUE(Log::contains(result.error, LogLevel::Error));
    EXPECT_TRUE(ArchiveLoader::loaded().empty());
    EXPECT_EQ(ArchiveLoader::find("level2.3"), nullptr);
    EXPECT_EQ(filesUnderRoot(), before);
    // A member such as "../escaped-by-archive-test" taken relative to the working directory would
    // land beside that directory, outside the folder the snapshots cover.
    EXPECT_FALSE(fs::exists(fs::current_path().parent_path() / "escaped-by-archive-test"));
}

// A member aimed at the test's own folder, so a loader that extracted it would be seen.
ZipMaker absoluteMember() {
    // The path is root_/in/level2.zip, so two steps up lead to root_, where the snapshot
    // comparison would show an extracted file.
    return [](const fs::path& path) {
        withMember((path.parent_path().parent_path() / "escaped-by-archive-test").string(),
                   "x")(path);
    };
}

// A manifest naming the one scene member `count` times.
std::string manifestRepeatingScene(int count) {
    // The scene paths differ, L0, L1 and so on, while the file stays the same, so the manifest's
    // list grows without adding members. This way the cap on entries in the zip is not what
    // refuses it.
    std::string scenes;
    for (int i = 0; i < count; ++i)
        scenes += std::string(i ? "," : "") + R"({"path": "L)" + std::to_string(i) +
                  R"(", "file": "scenes/level2.json"})";
    return R"({"name": "level2.3", "scenes": [)" + scenes + "]}";
}

// TotalTooLarge and FileTooLarge set the same cap of 4096 and add 5000 bytes each, but reach
// different checks. Letters 'a' compress to almost nothing, so that file stays small and only the
// declared sizes add up to too much; noise does not compress, so the file itself is already too
// large. Changing the data of either case can move it to the other's message.
const RefusalCase kRefusals[] = {
    {"NotAZip", rawFile("just some text, long enough to look at"), "not a zip archive"},
    {"EmptyFile", rawFile(""), "not a zip archive (empty file)"},
    {"Truncated", truncatedZip(), "truncated zip"},
    {"ParentPath", withMember("../escaped-by-archive-test", "x"), "leaves the archive"},
    {"NestedParentPath", withMember("a/../../escaped-by-archive-test", "x"), "leaves the archive"},
    {"AbsolutePath", absoluteMember(), "is absolute"},
    {"Backslash", withMember("a\\..\\..\\escaped-by-archive-test", "x"), "backslash"},
    {"DriveLetter", withMember("C:/escaped-by-archive-test", "x"), "names a drive"},
    {"MemberLargerThanDeclared", understatedSize("extra.txt", std::string(1 << 20, 'a'), 100),
     "member 'extra.txt' holds more data than its declared 100 bytes"},
    {"RatioBomb", withMember("blob.bin", std::string(8 << 20, '\0')), "compression ratio"},
    {"TooManyEntries", withMember("extra.txt", "x"), "9 entries, more than the cap of 8",
     limitsWith([](auto& l) { l.maxEntries = 8; })},
    {"MemberTooLarge", withMember("big.bin", noise(5000)), "more than the cap of 4096",
     limitsWith([](auto& l) { l.maxMemberBytes = 4096; })},
    {"TotalTooLarge", withMember("big.txt", std::string(5000, 'a')),
     "members declare more than the cap of 4096 bytes",
     limitsWith([](auto& l) { l.maxTotalBytes = 4096; })},
    {"FileTooLarge", withMember("big.bin", noise(5000)), "file is larger than the cap of 4096",
     limitsWith([](auto& l) { l.maxTotalBytes = 4096; })},
    {"NoManifest", without("manifest.json"), "no manifest.json"},
    {"ManifestDoesNotParse", replacing("manifest.json", "{\"name\": \"level2.3\","),
     "manifest.json does not parse"},
    {"ManifestWithoutName", replacing("manifest.json", R"({"scenes": []})"),
     "manifest.json has no archive name"},
    {"ManifestSceneMalformed",
     replacing("manifest.json", R"({"name": "a", "scenes": [{"path": 2}]})"),
     "entry 0 of 'scenes'"},
    {"ManifestNamesMissingMember", without("scenes/bonus.json"),
     "names missing member 'scenes/bonus.json'"},
    {"SceneDoesNotParse", replacing("scenes/level2.json", "{\"objects\": [}"),
     "scene 'Levels/Level 2' in 'scenes/level2.json' does not parse"},
    {"SceneWithoutObjects", replacing("scenes/level2.json", R"({"object": {}})"), "not a scene"},
    {"SceneNestsTooDeep",
     replacing("scenes/level2.json",
               R"({"objects": [)" + std::string(20000, '[') + std::string(20000, ']') + "]}"),
     "scene 'Levels/Level 2' in 'scenes/level2.json' does not parse: values nest deeper"},
    {"ManifestRepeatsASceneTooOften",
     replacing("manifest.json",
               manifestRepeatingScene(static_cast<int>(engine::kMaxManifestEntries) + 1)),
     "manifest.json lists 257 scenes, more than the cap of 256"},
    {"TemplateDoesNotParse", replacing("templates/Scroll.json", "nope"),
     "template 'Scroll' in 'templates/Scroll.json' does not parse"},
    {"PictureDoesNotDecode", withMember("pictures/broken.png", "\x89PNG not really"),
     "picture 'pictures/broken.png' does not decode"},
    {"PictureTooLargeDecoded", withMember("pictures/huge.png", pictureClaimingHugeSize()),
     "pictures decode to more than the cap"},
    {"DuplicateMember", duplicateOf("notes.txt"), "two members share one name"},
};

// Each label becomes part of a test name, so it has to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Broken, ArchiveRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.label); });

// Nothing writes level7, while "in" exists because SetUp made it, so the two loads tell a path
// that leads nowhere from one that leads to a folder.
TEST_F(ArchiveTest, MissingFileOrFolderIsRefused) {
    auto missing = ArchiveLoader::load((root_ / "in" / "level7").string());
    EXPECT_FALSE(missing);
    EXPECT_NE(missing.error.find("level7' refused: no such file"), std::string::npos);
    auto folder = ArchiveLoader::load((root_ / "in").string());
    EXPECT_NE(folder.error.find("in' refused: not a regular file"), std::string::npos);
    EXPECT_TRUE(ArchiveLoader::loaded().empty());
}

}  // namespace
